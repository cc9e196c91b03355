// The picture list and pictures: three framed parts (a 4-byte little-endian length and that many
// bytes; the last part is the rest): Images/ImageFiles.dat, a picture's bytes, and the file name
// chosen for an object's picture. Every catalogue's object looks its picture up and loads it as
// the window does, then the chosen picture is filed and looked up again.
#include "fuzz_support.h"

#include <QImage>
#include <QString>

#include <filesystem>

#include "objectinfo/object_images.h"
#include "platform/files.h"
#include "state/current_object.h"

using namespace kestrune;

namespace {

void LookUpAndLoad(const std::string& root, const CurrentObjectRecord& obj)
{
    ImageState state;
    if (LookUpObjectImage(root, obj, state) != ImageLookUp::Found) return;
    QImage picture;
    if (FileExists(state.path) && picture.load(QString::fromStdString(state.path)))
        ThumbnailRect(picture.width(), picture.height());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string list = fuzz::TakePart(data, size);
    const std::string picture = fuzz::TakePart(data, size);
    const std::string chosen(reinterpret_cast<const char*>(data), size);
    const std::string root = fuzz::Scratch() + "images/";
    std::filesystem::remove_all(root);
    fuzz::WriteInput("images/" + std::string(ImageListPath("")), reinterpret_cast<const std::uint8_t*>(list.data()),
                     list.size());
    // The picture under the chosen name where it can be one, and under a name the list may hold.
    fuzz::WriteInput("images/Images/M31.bmp", reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size());
    if (IsSafeImageName(chosen) && chosen.find('\0') == std::string::npos && chosen.size() < 200)
        fuzz::WriteInput("images/Images/" + chosen, reinterpret_cast<const std::uint8_t*>(picture.data()),
                         picture.size());

    CurrentObjectRecord obj;
    for (int c = RngcCategory; c <= Rc3Category; ++c) {
        obj.category = c;
        obj.numberOf(c) = 31;
        LookUpAndLoad(root, obj);
    }
    ImageState state;
    ImageIds ids;
    ids.messier = 31;
    obj.category = MessierCategory;
    if (LookUpObjectImage(root, obj, state) == ImageLookUp::ListMissing) return 0;
    const std::string path = root + "Images/" + chosen;
    if (StoreObjectImage(root, ids, path, state) == ImageStore::Stored) {
        // What was stored is found again under the name chosen.
        ImageState again;
        if (LookUpObjectImage(root, obj, again) != ImageLookUp::Found || again.path != path) __builtin_trap();
    }
    return 0;
}
