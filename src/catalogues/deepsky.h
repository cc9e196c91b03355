#pragma once

namespace kestrune {

struct DeepSkyCatalogues {
};

} // namespace kestrune
