/*
 * Reads entries ahead on a thread of its own and passes them to the caller through a queue limited
 * by bytes. The thread runs ReadEntries, which cuts entries into pieces and queues them with Hand;
 * the caller's ReadEntry collects them with Take. mutex_ guards the queue, its byte count and
 * stopping_, and changed_ signals both sides. Pieces come in index order and are used up, so
 * entries can be skipped but not read again.
 */
#include "zip/read_ahead.h"

#include <new>
#include <utility>

namespace zip {

// The thread may run before the constructor ends, so reader_ must be initialised after the members
// it uses.
ReadAhead::ReadAhead(Archive& archive, std::size_t firstIndex)
    : archive_(archive), nextIndex_(firstIndex), reader_([this, firstIndex] { ReadEntries(firstIndex); }) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a Hand about to wait cannot miss it. The join still waits for a
    // read in progress.
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void ReadAhead::ReadEntries(std::size_t firstIndex) {
  for (std::size_t index = firstIndex; index < archive_.EntryCount(); ++index) {
    try {
      ReadEntry(index);
    } catch (const std::bad_alloc&) {
      // An exception leaving the thread's function would end the program, so it travels as a piece
      // and is thrown again in the caller's thread.
      Piece failed;
      failed.index = index;
      failed.outOfMemory = true;
      Hand(std::move(failed));
    }
    // Needed because ReadEntry ignores what its last Hand returns.
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
}

void ReadAhead::ReadEntry(std::size_t index) {
  Piece piece;
  piece.index = index;
  const Entry& entry = archive_.EntryAt(index);
  if (entry.compressedSize <= kWholeEntryLimit && entry.uncompressedSize <= kWholeEntryLimit) {
    piece.status = archive_.ReadWholeEntry(index, piece.content, &piece.localExtraField);
    Hand(std::move(piece));
    return;
  }
  piece.content.reserve(kPieceSize);
  auto handFullPieces = [&](const std::uint8_t* data, std::size_t size) {
    piece.content.insert(piece.content.end(), data, data + size);
    if (piece.content.size() < kPieceSize) return true;
    Piece full;
    full.index = index;
    full.content = std::move(piece.content);
    full.last = false;
    // A moved-from vector has no specified content, so it is cleared before being filled again.
    piece.content.clear();
    piece.content.reserve(kPieceSize);
    return Hand(std::move(full));
  };
  // The last piece carries what is left of the content, possibly nothing, with the status and
  // extra field. A large entry's failure therefore shows only after its earlier pieces.
  piece.status = archive_.ReadEntry(index, handFullPieces, &piece.localExtraField);
  Hand(std::move(piece));
}

// Blocks while the queue is over budget. False means the reader is stopping and the piece is
// dropped, which also ends a read in progress through its sink.
bool ReadAhead::Hand(Piece piece) {
  std::unique_lock lock(mutex_);
  // One piece always fits, however large, so that an entry larger than the budget still passes.
  changed_.wait(lock, [&] { return stopping_ || pieces_.empty() || bytesHeld_ + piece.content.size() <= kBudget; });
  if (stopping_) return false;
  bytesHeld_ += piece.content.size();
  pieces_.push_back(std::move(piece));
  changed_.notify_all();
  return true;
}

ReadAhead::Piece ReadAhead::Take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !pieces_.empty(); });
  Piece piece = std::move(pieces_.front());
  pieces_.pop_front();
  bytesHeld_ -= piece.content.size();
  changed_.notify_all();
  return piece;
}

ReadStatus ReadAhead::ReadEntry(std::size_t index, const Archive::Sink& sink,
                                std::vector<std::uint8_t>* localExtraField) {
  if (!Reaches(index)) return ReadStatus::kNoSuchEntry;
  nextIndex_ = index + 1;
  for (;;) {
    Piece piece = Take();
    // Drops what remains of entries that were skipped or refused. If entry 3 was refused midway
    // and 5 is asked for, the rest of 3 and all of 4 are discarded here.
    if (piece.index < index) continue;
    if (piece.outOfMemory) throw std::bad_alloc();
    // The rest of a refused entry is dropped by the next read.
    if (!piece.content.empty() && !sink(piece.content.data(), piece.content.size())) return ReadStatus::kSinkRefused;
    if (!piece.last) continue;
    if (localExtraField != nullptr) *localExtraField = std::move(piece.localExtraField);
    return piece.status;
  }
}

}  // namespace zip
