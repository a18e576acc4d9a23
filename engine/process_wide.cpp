// The process-wide objects, in the order start-up constructs them: the HTTP
// library's global state, the chosen directory, the product's texts.
#include <curl/curl.h>

#include "chosen_directory.h"
#include "product_constants.h"

namespace {

// libcurl's global state lives from static initialisation to process exit.
struct HttpLibraryGlobalState {
  HttpLibraryGlobalState() { curl_global_init(CURL_GLOBAL_ALL); }
  ~HttpLibraryGlobalState() { curl_global_cleanup(); }
  HttpLibraryGlobalState(const HttpLibraryGlobalState&) = delete;
  HttpLibraryGlobalState& operator=(const HttpLibraryGlobalState&) = delete;
};

const HttpLibraryGlobalState httpLibraryGlobalState;

}  // namespace

namespace product {

std::string chosenDirectory;

const std::string productName = "Ovelstra";
const std::string productVersion = "9.2.190";
const std::string makerName = "Harnwick Technology Co., Ltd";
const std::string makerWebAddress = std::string("https://") + endpoints::kWebHost;

}  // namespace product
