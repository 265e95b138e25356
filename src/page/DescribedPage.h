#pragma once
// The description a worksheet page is built from (page/PageDescription.h):
// read from the content's "data" folder as "DP15_<page>.txt", or page 1 as
// the program itself knows it when its description cannot be found.

#include "page/PageDescription.h"

namespace mk {
struct Locations;
}

namespace mk::page {

// Page 1 as the program's own tables give it (page/PageTables.h): what
// "DP15_1.txt" says, item by item.
const PageDescription& pageOneDescription();

// The description of page `page` from the content (the program folder's
// "data", else the content root's); nullopt with the fault when it is missing
// or does not read completely. Page 1 without a description file of its own
// is the program's page 1.
PageDescriptionRead readShownPage(const Locations& places, int page);

}  // namespace mk::page
