// Reads an archive's entries in archive order on a helper thread, ahead of the
// thread that consumes them, so that the next entries are inflated while the
// consumer writes the current one.
//
//   zip::ReadAhead ahead(*archive, 0);
//   for (std::size_t index = 0; index < archive->EntryCount(); ++index) {
//     if (ahead.ReadEntry(index, sink) != zip::ReadStatus::kOk) break;
//   }
//
// What is read ahead and not yet taken stays within a fixed byte budget, so memory
// does not grow with the archive. While a ReadAhead lives, its thread is the one that
// uses the Archive; the consumer only looks at entries (EntryAt).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "zip/archive.h"

namespace zip {

class ReadAhead {
 public:
  // Entries whose two sizes are at most this are inflated in one piece.
  static constexpr std::size_t kWholeEntryLimit = 2u << 20;
  // Larger entries are streamed and handed over in pieces of this size.
  static constexpr std::size_t kPieceSize = 1u << 20;
  // Content read ahead and not yet taken.
  static constexpr std::size_t kBudget = 4u << 20;

  // Starts reading at entry `firstIndex`.
  ReadAhead(Archive& archive, std::size_t firstIndex);
  // Stops the helper thread; what it read ahead is dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether entry `index` can still be taken: entries are taken in order, and the
  // ones passed over are dropped.
  bool Reaches(std::size_t index) const { return index >= nextIndex_ && index < archive_.EntryCount(); }
  // As Archive::ReadEntry, from what the helper read ahead; the sink receives the content
  // in pieces of any size, and `localExtraField` is filled when this returns.
  // Entries before `index` not taken yet are dropped. kNoSuchEntry unless Reaches(index).
  ReadStatus ReadEntry(std::size_t index, const Archive::Sink& sink,
                       std::vector<std::uint8_t>* localExtraField = nullptr);

 private:
  struct Piece {
    std::size_t index = 0;
    std::vector<std::uint8_t> content;
    bool last = true;                       // the entry's last piece carries its result
    ReadStatus status = ReadStatus::kOk;
    bool outOfMemory = false;
    std::vector<std::uint8_t> localExtraField;
  };

  void ReadEntries(std::size_t firstIndex);
  void ReadEntry(std::size_t index);
  // Waits for room in the budget; false once stopping.
  bool Hand(Piece piece);
  Piece Take();

  Archive& archive_;
  std::size_t nextIndex_;  // the consumer's: the first entry it may still take
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> pieces_;
  std::size_t bytesHeld_ = 0;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace zip
