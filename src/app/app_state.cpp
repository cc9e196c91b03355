#include "app/app_state.h"

namespace kestrune {

} // namespace kestrune
