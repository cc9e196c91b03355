#include "builders.h"
namespace kestrune::mkdata {
void BuildPictures(const SourcePaths&, const std::string&, Report&) {}
void BuildElements(const std::string&, Report&) {}
void BuildLocations(const SourcePaths&, const std::string&, Report&, int&) {}
void BuildSettings(const std::string&, int, Report&) {}
}
