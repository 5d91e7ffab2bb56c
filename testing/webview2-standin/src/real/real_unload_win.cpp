#include "objects.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

void drop_own_references() {
  for (auto& r : webviews())
    if (r->real) r->real->drop_cookie_manager();
  drop_download_operations();
}

}  // namespace vorlix::standin::real
