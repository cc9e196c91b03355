#pragma once

namespace kestrune {

struct StarCatalogue {
};

} // namespace kestrune
