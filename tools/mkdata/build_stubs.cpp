/*
 * Empty builders: they write no files, report nothing and leave the caller's int unchanged.
 */
#include "builders.h"
namespace kestrune::mkdata {
void BuildLocations(const SourcePaths&, const std::string&, Report&, int&) {}
void BuildSettings(const std::string&, int, Report&) {}
}
