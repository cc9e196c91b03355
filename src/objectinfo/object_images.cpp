/*
 * Finds and records which picture belongs to an object, and works out how its thumbnail and
 * caption appear. LookUpObjectImage searches the image list for the object and notes the matching
 * record in ImageState; StoreObjectImage later uses that note to replace the same record instead
 * of adding another. The state passed to a store must therefore come from a lookup of the same
 * object. Record numbers count from 1, and StoreImageRecord returns 0 for failure.
 */
#include "objectinfo/object_images.h"

#include <vector>

#include "catalogues/deepsky_records.h"
#include "state/current_object.h"
#include "objectinfo/object_lists.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace {

// Returns false only for a missing file, so an empty list still counts as read.
bool ReadList(const std::string& path, std::vector<ImageRecord>& records)
{
    if (!FileExists(path))
        return false;
    BinaryReader in = BinaryReader::FromFile(path);
    records = ReadImageList(in);
    return true;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The part after the last separator of either kind.
std::string BaseName(const std::string& path)
{
    // Both separators are recognised on every platform. A path that ends in one gives an empty
    // name, which IsSafeImageName refuses.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares only the field of the object's own catalogue, so a record that lists several numbers
// can be found through each. The extension counts for RNGC and for the Lynd to RC3 range, but not
// for IC or Messier.
bool Matches(const ImageRecord& r, const CurrentObjectRecord& obj)
{
    const int c = obj.category;
    const int n = obj.numberOf(c);
    switch (c) {
    case RngcCategory: return r.rngc == n && r.rngcExtension == obj.extension;
    case IcCategory: return r.ic == n;
    case MessierCategory: return r.messier == n;
    default:
        return c >= LyndCategory && c <= Rc3Category && r.otherCategory == c && r.otherNumber == n &&
               r.otherExtension == obj.extension;
    }
}

}  // namespace

bool IsSafeImageName(const std::string& name)
{
    // Refuses ".." anywhere, so "a..b.bmp" fails as well as "../a.bmp".
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string ImageListPath(const std::string& progPath) { return progPath + "Images/ImageFiles.dat"; }
std::string NoImagePath(const std::string& progPath) { return progPath + "Images/NoImage.bmp"; }

ImageLookUp LookUpObjectImage(const std::string& progPath, const CurrentObjectRecord& obj,
                              ImageState& state)
{
    const std::string list = ImageListPath(progPath);
    std::vector<ImageRecord> records;
    if (!ReadList(list, records)) {
        ShowMessage("Could not open file " + list);
        return ImageLookUp::ListMissing;
    }
    // Reached only once the list has been read; a missing list leaves the state as it was. With no
    // match, record stays at the number of records and hasRecord is false.
    state.hasRecord = false;
    state.record = int(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!Matches(records[k], obj))
            continue;
        // Set before the name is checked, so an object whose stored name is refused still has a
        // record that StoreObjectImage can replace. The first match decides; later records for the
        // same object are not looked at.
        state.record = int(k) + 1;
        state.hasRecord = true;
        // A name that could leave the Images folder is never opened.
        const std::string name = Trim(records[k].file);
        if (!IsSafeImageName(name))
            return ImageLookUp::NotFound;
        state.path = progPath + "Images/" + name;
        return ImageLookUp::Found;
    }
    return ImageLookUp::NotFound;
}

ImageStore StoreObjectImage(const std::string& progPath, const ImageIds& ids,
                            const std::string& chosenPath, ImageState& state)
{
    // All checks come before the write, and the state changes only after it succeeds, so a failed
    // store leaves the earlier picture in place.
    if (chosenPath.empty() || !FileExists(chosenPath))
        return ImageStore::FileMissing;
    const std::string list = ImageListPath(progPath);
    std::vector<ImageRecord> records;
    if (!ReadList(list, records)) {
        ShowMessage("Could not open file " + list);
        return ImageStore::ListMissing;
    }
    const std::string name = BaseName(chosenPath);
    // The width is measured in CP1252 bytes, not UTF-8: an "é" counts as one here but takes two in
    // the string.
    if (int(Utf8ToCp1252(name).size()) > kImageNameWidth) {
        ShowMessage("The picture's file name is longer than 128 characters: " + name);
        return ImageStore::NameTooLong;
    }
    if (!IsSafeImageName(name)) {
        ShowMessage("The picture's file name cannot hold \"..\": " + name);
        return ImageStore::FileMissing;
    }
    ImageRecord r;
    r.rngc = int16_t(ids.rngc);
    r.rngcExtension = int16_t(ids.rngcExtension);
    r.ic = int16_t(ids.ic);
    r.messier = int16_t(ids.messier);
    r.otherCategory = int16_t(ids.other);
    r.otherNumber = int16_t(ids.otherNumber);
    r.otherExtension = int16_t(ids.otherExtension);
    r.file = name;
    // The object's own record is replaced even when its picture could not be shown, so that the
    // new choice is the one found next time.
    const bool replace = state.hasRecord && state.record >= 1 && state.record <= int(records.size());
    // The range test guards against a list that has become shorter since the lookup. Without a
    // usable record of its own the object passes 0, and the number that comes back is kept for the
    // next store.
    const int stored = StoreImageRecord(list, replace ? state.record : 0, r);
    if (stored == 0) {
        ShowMessage("Could not write file " + list);
        return ImageStore::NotWritten;
    }
    state.record = stored;
    state.hasRecord = true;
    state.path = chosenPath;
    state.shown = true;
    return ImageStore::Stored;
}

ThumbRect ThumbnailRect(int width, int height)
{
    ThumbRect t;
    if (width <= 0 || height <= 0)
        return t;
    // Dividing as doubles keeps the fraction. A 1600 by 800 picture gives 2, so it takes the panel
    // width less 6 and half of that as height; 600 by 800 gives 0.75 and is fitted by height
    // instead. A square picture takes the first branch.
    const double a = double(width) / double(height);
    if (a >= 1.0) {
        t.width = kThumbPanelWidth - 6;
        t.height = int(t.width / a);
        t.left = 3;
        t.top = (kThumbPanelHeight - t.height) / 2 + 2;
    } else {
        t.height = kThumbPanelHeight - 6;
        t.width = int(a * t.height);
        t.top = 2;
        t.left = (kThumbPanelWidth - t.width) / 2 + 3;
    }
    return t;
}

// Joins prefix, number and name: Messier 42 named "Orion Nebula" gives "M42, Orion Nebula".
// Categories below StarCategory get no number.
std::string FullImageCaption(const CurrentObjectRecord& obj)
{
    const int c = obj.category;
    const char* prefix = "";
    switch (c) {
    case StarCategory: prefix = "SAO-"; break;
    case RngcCategory: prefix = "NGC-"; break;
    case IcCategory: prefix = "IC-"; break;
    case MessierCategory: prefix = "M"; break;
    case LyndCategory: prefix = "Lynd "; break;
    case BarnardCategory: prefix = "Barnard "; break;
    case ArpCategory: prefix = "Arp "; break;
    case Rc3Category: prefix = "RC3-"; break;
    default: break;
    }
    std::string caption = prefix;
    if (c >= StarCategory)
        caption += std::to_string(obj.numberOf(c));
    if (c == RngcCategory || c == BarnardCategory)
        caption += ExtensionLetter(obj.extension);
    const std::string name = Trim(obj.name);
    // The comma depends on the prefix, so an object without one shows its bare name.
    if (!name.empty())
        caption += (*prefix ? ", " : "") + name;
    return caption;
}

} // namespace kestrune
