#pragma once
// Pictures of deep-sky objects: the picture list Images/ImageFiles.dat, the look-up of the
// current object's picture, the choice of a new one and the thumbnail's geometry. No widgets.

#include <string>

class QImage;

namespace kestrune {

struct CurrentObjectRecord;

constexpr int kThumbPanelWidth = 146;
constexpr int kThumbPanelHeight = 116;
constexpr int kImageNameWidth = 128;

// The window-wide picture state.
struct ImageState {
    std::string path;      // the current picture's full path
    int record = 0;        // 1-based record of the current object in the list
    bool hasRecord = false;  // the list holds a record for the current object
    bool shown = false;    // a picture of the current object is shown
};

// A stored or chosen picture name is a plain file name in the Images folder: never empty, no
// path separator, no "..".
bool IsSafeImageName(const std::string& name);

std::string ImageListPath(const std::string& progPath);
std::string NoImagePath(const std::string& progPath);

enum class ImageLookUp { ListMissing, Found, NotFound };

// Looks the current object (deep-sky category) up in the picture list. Found sets the path and
// the record; NotFound leaves the path, with the record the list's count (or the record of an
// entry whose name is not a safe file name, so that a new choice replaces it). ListMissing has
// shown its message.
ImageLookUp LookUpObjectImage(const std::string& progPath, const CurrentObjectRecord& obj,
                              ImageState& state);

// The numbers a chosen picture is filed under: the RNGC, IC and Messier numbers of the page's
// enabled switches (0 otherwise) and, for Lynd, Barnard, Arp and RC3, the object itself.
struct ImageIds {
    int rngc = 0, rngcExtension = 0, ic = 0, messier = 0;
    int other = 0, otherNumber = 0, otherExtension = 0;
};

// NameNotKept: the list would give back another name (a letter Windows-1252 lacks, blanks at
// either end, a line break).
enum class ImageStore { Stored, FileMissing, ListMissing, NameTooLong, NameNotKept, NotWritten };

// Files the chosen picture for the current object: the object's record is replaced, or a new
// one appended and the count raised. Only the file name is stored. Every failure except a chosen
// file that does not exist shows its message; on Stored, state.path is the chosen path.
ImageStore StoreObjectImage(const std::string& progPath, const ImageIds& ids,
                            const std::string& chosenPath, ImageState& state);

// Loads a picture of the list (or NoImage.bmp) as the window shows it. A missing file shows
// "Could not open file " + path, one the image reader refuses or a bitmap cut short is named
// damaged; false when nothing was loaded.
bool LoadPicture(const std::string& path, QImage& picture);

// Where the thumbnail sits in its panel for a picture of w x h pixels.
struct ThumbRect {
    int left = 3, top = 2, width = kThumbPanelWidth - 6, height = kThumbPanelHeight - 6;
};
ThumbRect ThumbnailRect(int width, int height);

// The enlarged view's caption: "NGC-224, Andromeda Galaxy", "M42", "Barnard 33A, Horsehead".
std::string FullImageCaption(const CurrentObjectRecord& obj);

} // namespace kestrune
