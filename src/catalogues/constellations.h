#pragma once

namespace kestrune {

struct ConstellationData {
};

} // namespace kestrune
