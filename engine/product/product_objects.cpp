// The product's process-wide objects, in the order start-up constructs them: the chosen
// directory, then the product's texts. Nothing here needs the HTTP library.
#include "product/chosen_directory.h"
#include "product/product_constants.h"

namespace product {

std::string chosenDirectory;

const std::string productName = "Ovelstra";
const std::string productVersion = "9.2.190";
const std::string makerName = "Harnwick Technology Co., Ltd";
const std::string makerWebAddress = std::string("https://") + endpoints::WebHost();

}  // namespace product
