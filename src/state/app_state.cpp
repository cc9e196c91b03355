/*
 * Holds the program's single AppState and hands out a reference to it.
 */
#include "state/app_state.h"

namespace kestrune {

namespace {
AppState programState;
} // namespace

AppState& TheAppState()
{
    return programState;
}

} // namespace kestrune
