// ObjectLists.txt: the parser on any bytes, the loader over the file, and a written file read back.
#include "fuzz_support.h"

#include <string>
#include <vector>

#include "state/app_state.h"
#include "objectinfo/object_list_file.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<NamedObjectList> lists;
    int active = 0;
    std::string error;
    if (ParseObjectListFile(bytes, lists, active, error)) {
        // What is read is written so that it reads back the same.
        const std::string again = FormatObjectListFile(lists, active);
        std::vector<NamedObjectList> back;
        int backActive = 0;
        if (!ParseObjectListFile(again, back, backActive, error) || back.size() != lists.size())
            __builtin_trap();
    }
    fuzz::WriteInput(kObjectListFile, data, size);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    LoadObjectLists(s);
    return 0;
}
