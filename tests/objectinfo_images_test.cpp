// Object pictures: the look-up in the picture list, the choice of a new picture, the names that
// are never opened, the thumbnail's place and the enlarged view.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "state/app_state.h"
#include "catalogues/deepsky_files.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/object_images.h"
#include "objectinfo_fixtures.h"
#include "platform/files.h"
#include "test_support.h"
#include "platform/messages.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;
using kestrune::testfix::ObjectData;

namespace {

// numberOf returns a reference to the number slot of the given category, so only that slot is set
// here. A test that needs an object with two numbers sets the second one itself.
CurrentObjectRecord Object(int category, int number, int extension = 0, const std::string& name = "")
{
    CurrentObjectRecord o;
    o.category = category;
    o.numberOf(category) = number;
    o.extension = extension;
    o.name = name;
    return o;
}

// Leaves the numbers of the other catalogues at their defaults, so the record can match by NGC
// number and extension only.
ImageRecord Rngc(int n, int e, const std::string& file)
{
    ImageRecord r;
    r.rngc = int16_t(n);
    r.rngcExtension = int16_t(e);
    r.file = file;
    return r;
}

// Replaces the whole picture list, so the order of the vector fixes the record numbers that the
// tests expect, counted from 1.
void WriteList(const ObjectData& data, const std::vector<ImageRecord>& records)
{
    BinaryWriter w;
    WriteImageList(w, records);
    data.Write(kImageListFile, w);
}

// Reads the list back from disk, so the checks see what was really stored and not what a state
// object remembers.
std::vector<ImageRecord> ReadList(const ObjectData& data)
{
    BinaryReader in = BinaryReader::FromFile(data.Root() + kImageListFile);
    return ReadImageList(in);
}

// Returns void because ASSERT_TRUE needs it. A failed save ends only this helper, and the calling
// test runs on with the failure recorded. The folder is made here because ObjectData doesn't
// create Images by itself.
void WritePicture(const std::string& path, int w, int h)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

}  // namespace

TEST(ObjectImages, LookUpMatchesEachCatalogueByItsFields)
{
    ObjectData data;
    ImageRecord ic;
    ic.ic = 434;
    ic.file = "ic434.bmp";
    ImageRecord messier;
    messier.messier = 42;
    // The trailing spaces are deliberate: the look-up has to drop them, as the Messier case below
    // expects plain "m42.bmp".
    messier.file = "m42.bmp   ";
    ImageRecord barnard;
    // Catalogues without a field of their own are stored as a category and number pair. Both must
    // match, so Lynd 33 must not find this Barnard 33 record.
    barnard.otherCategory = BarnardCategory;
    barnard.otherNumber = 33;
    barnard.file = "b33.bmp";
    WriteList(data, {Rngc(2237, 1, "rosette_a.bmp"), ic, messier, barnard});

    struct Case { CurrentObjectRecord obj; ImageLookUp result; const char* file; int record; };
    // The last column is the position of the match, counted from 1. Without a match it is the
    // length of the list, here 4.
    const Case cases[] = {
        {Object(RngcCategory, 2237, 1), ImageLookUp::Found, "rosette_a.bmp", 1},
        {Object(RngcCategory, 2237, 0), ImageLookUp::NotFound, "", 4},   // only with suffix A
        {Object(IcCategory, 434), ImageLookUp::Found, "ic434.bmp", 2},
        {Object(MessierCategory, 42), ImageLookUp::Found, "m42.bmp", 3},
        {Object(BarnardCategory, 33), ImageLookUp::Found, "b33.bmp", 4},
        {Object(LyndCategory, 33), ImageLookUp::NotFound, "", 4},
    };
    for (const Case& c : cases) {
        ImageState state;
        EXPECT_EQ(LookUpObjectImage(data.Root(), c.obj, state), c.result) << c.file;
        // An empty file name in the table means that no path is expected; the state is new for
        // each case, so nothing carries over.
        EXPECT_EQ(state.path, *c.file ? data.Root() + "Images/" + c.file : "");
        EXPECT_EQ(state.record, c.record) << c.file;
    }
}

TEST(ObjectImages, StoredNamesThatCouldLeaveTheFolderAreNeverOpened)
{
    ObjectData data;
    // The first four names carry a path part: a parent folder, a subfolder, a backslash and an
    // absolute path. Only the fifth is a plain file name.
    WriteList(data, {Rngc(1, 0, "../secret.bmp"), Rngc(2, 0, "sub/pic.bmp"), Rngc(3, 0, "..\\up.bmp"),
                     Rngc(4, 0, "/etc/passwd"), Rngc(5, 0, "ok.bmp")});
    for (int n = 1; n <= 4; ++n) {
        ImageState state;
        // A value set beforehand shows that a refused name leaves the path untouched instead of
        // clearing it.
        state.path = "previous";
        EXPECT_EQ(LookUpObjectImage(data.Root(), Object(RngcCategory, n), state), ImageLookUp::NotFound) << n;
        EXPECT_EQ(state.path, "previous");
        EXPECT_TRUE(state.hasRecord);   // a new choice replaces the bad record
        // Object n is the nth record of the list, so the position equals its number.
        EXPECT_EQ(state.record, n);
    }
    ImageState state;
    EXPECT_EQ(LookUpObjectImage(data.Root(), Object(RngcCategory, 5), state), ImageLookUp::Found);
    // Two dots are refused even inside a name without a separator, as in "x..y.bmp", and so is an
    // empty name. A space is allowed.
    for (const char* name : {"", "..", "a/b", "a\\b", "x..y.bmp"})
        EXPECT_FALSE(IsSafeImageName(name)) << name;
    EXPECT_TRUE(IsSafeImageName("M42 Orion.bmp"));
}

TEST(ObjectImages, ChoosingAppendsOnceThenReplacesAndStoresTheFileNameOnly)
{
    ObjectData data;
    WriteList(data, {Rngc(224, 0, "m31.bmp")});
    const std::string inside = data.Root() + "Images/m42.bmp";
    const std::string outside = data.Root() + "elsewhere.bmp";
    WritePicture(inside, 20, 10);
    WritePicture(outside, 20, 10);
    ImageIds ids;
    ids.messier = 42;
    const CurrentObjectRecord m42 = Object(MessierCategory, 42);

    ImageState state;
    // The look-up comes first because the state carries its result into StoreObjectImage: with no
    // record found, the choice is appended; with one found, that record is replaced.
    ASSERT_EQ(LookUpObjectImage(data.Root(), m42, state), ImageLookUp::NotFound);
    ASSERT_EQ(StoreObjectImage(data.Root(), ids, outside, state), ImageStore::Stored);
    EXPECT_EQ(state.path, outside);   // shown at once
    EXPECT_TRUE(state.shown);
    // The list held one record, so the appended one is number 2.
    EXPECT_EQ(state.record, 2);
    std::vector<ImageRecord> list = ReadList(data);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].messier, 42);
    EXPECT_EQ(list[1].file, "elsewhere.bmp");
    // Only the name is kept, so next time it is looked for in Images.
    ImageState again;
    // Found although no such file exists in Images: the look-up goes by the record and doesn't
    // check that the picture is there.
    ASSERT_EQ(LookUpObjectImage(data.Root(), m42, again), ImageLookUp::Found);
    EXPECT_EQ(again.path, data.Root() + "Images/elsewhere.bmp");

    // The object's record is replaced, even though its picture could not be shown.
    ASSERT_EQ(StoreObjectImage(data.Root(), ids, inside, again), ImageStore::Stored);
    list = ReadList(data);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].file, "m42.bmp");
    // The neighbouring record must come through the rewrite of the list unchanged.
    EXPECT_EQ(list[0].file, "m31.bmp");
}

TEST(ObjectImages, RefusedChoicesLeaveTheListAlone)
{
    ObjectData data;
    WriteList(data, {Rngc(224, 0, "m31.bmp")});
    // The name has 129 letters plus ".bmp", 133 characters in all, which is over the limit of 128
    // that the message gives.
    const std::string longName = data.Root() + std::string(129, 'n') + ".bmp";
    WritePicture(longName, 4, 4);
    MessageRecorder messages;
    ImageState state;
    EXPECT_EQ(StoreObjectImage(data.Root(), ImageIds{}, longName, state), ImageStore::NameTooLong);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("longer than 128 characters"), std::string::npos);
    messages.clear();
    // A file that doesn't exist is refused through the result alone, without a message.
    EXPECT_EQ(StoreObjectImage(data.Root(), ImageIds{}, data.Root() + "none.bmp", state), ImageStore::FileMissing);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(ReadList(data).size(), 1u);

    data.Remove(kImageListFile);
    // The same long name now gives ListMissing instead of NameTooLong, so the missing list is
    // noticed before the length of the name matters.
    EXPECT_EQ(StoreObjectImage(data.Root(), ImageIds{}, longName, state), ImageStore::ListMissing);
    EXPECT_EQ(LookUpObjectImage(data.Root(), Object(RngcCategory, 224), state), ImageLookUp::ListMissing);
    const std::string missing = "Could not open file " + data.Root() + kImageListFile;
    // One message comes from the store and one from the look-up; both name the same path.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{missing, missing}));
}

TEST(ObjectImages, ThumbnailFillsThePanelKeepingTheShape)
{
    struct Case { int w, h, left, top, width, height; };
    // The numbers follow two rules. 200x100 is limited by width: scale 0.7 gives 140x70, left 3,
    // top (120-70)/2 = 25. 100x200 is limited by height: scale 0.55 gives 55x110, top 2, left
    // (150-55)/2 = 47.5, rounded to 48. 140x110 fits both ways and takes the width rule, hence top
    // 5 and not 2.
    const Case cases[] = {
        {200, 100, 3, 25, 140, 70},
        {100, 200, 48, 2, 55, 110},
        {140, 110, 3, 5, 140, 110},
    };
    for (const Case& c : cases) {
        const ThumbRect r = ThumbnailRect(c.w, c.h);
        EXPECT_EQ(r.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(ObjectImages, FullImageCaptions)
{
    // The prefix and its separator differ by catalogue. Extension 1 becomes the suffix A, the name
    // is trimmed, and an empty name adds no comma.
    EXPECT_EQ(FullImageCaption(Object(RngcCategory, 224)), "NGC-224");
    EXPECT_EQ(FullImageCaption(Object(RngcCategory, 2237, 1, "Rosette")), "NGC-2237A, Rosette");
    EXPECT_EQ(FullImageCaption(Object(MessierCategory, 42, 0, " Orion Nebula ")), "M42, Orion Nebula");
    EXPECT_EQ(FullImageCaption(Object(BarnardCategory, 33, 0, "Horsehead")), "Barnard 33, Horsehead");
    EXPECT_EQ(FullImageCaption(Object(Rc3Category, 17)), "RC3-17");
}

TEST(ObjectImages, PanelShowsThePictureOrNoImageAndTheEnlargedViewReportsAMissingFile)
{
    ObjectData data;
    WritePicture(data.Root() + "Images/wide.bmp", 200, 100);
    // The fallback picture is written by hand because this test doesn't call WriteWindowFiles.
    WritePicture(data.Root() + "Images/NoImage.bmp", 16, 16);
    WriteList(data, {Rngc(1976, 0, "wide.bmp"), Rngc(224, 0, "gone.bmp")});
    AppState s;
    s.Settings.ProgPath = data.Root();
    TImagePanel panel(s);
    MessageRecorder messages;

    s.CurrentObject = Object(RngcCategory, 1976);
    ASSERT_TRUE(panel.ShowObjectImages());
    EXPECT_TRUE(panel.FullImgBtn->isEnabled());
    EXPECT_TRUE(panel.Image().shown);
    EXPECT_EQ(panel.OImage->geometry(), QRect(3, 25, 140, 70));

    // A record naming a file that is not there: no picture, but "Full Image" says which file.
    s.CurrentObject = Object(RngcCategory, 224);
    // Drops the shown flag left by the first picture, so that the check below speaks for the new
    // object.
    panel.ClearImageShown();
    ASSERT_TRUE(panel.ShowObjectImages());
    EXPECT_FALSE(panel.Image().shown);
    // The fallback fills the whole 140x110 area; kept in shape, a 16x16 picture would come out
    // square.
    EXPECT_EQ(panel.OImage->geometry(), QRect(3, 2, 140, 110));
    EXPECT_TRUE(panel.FullImgBtn->isEnabled());
    TImgForm form;
    // The path still names the missing file, which is how the enlarged view can report it. The
    // panel itself has given no message, so the list below holds just this one.
    EXPECT_FALSE(form.ShowFullImage(FullImageCaption(s.CurrentObject), panel.Image().path));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + data.Root() + "Images/gone.bmp"});

    // No record: NoImage, "Full Image" off; the enlarged view of a real picture takes its size.
    s.CurrentObject = Object(IcCategory, 7);
    ASSERT_TRUE(panel.ShowObjectImages());
    EXPECT_FALSE(panel.FullImgBtn->isEnabled());
    ASSERT_TRUE(form.ShowFullImage("NGC-1976", data.Root() + "Images/wide.bmp"));
    EXPECT_EQ(form.windowTitle(), "NGC-1976");
    // The enlarged view uses the picture's full size, not the 140x70 of the thumbnail. The same
    // form works again after the failed call above.
    EXPECT_EQ(form.FImage->size(), QSize(200, 100));
}

TEST(ObjectImages, ClickingTheThumbnailFilesThePictureUnderThePagesNumbers)
{
    ObjectData data;
    data.WriteWindowFiles();
    const std::string chosen = data.Root() + "Images/orion.bmp";
    WritePicture(chosen, 100, 200);
    AppState s;
    s.Settings.ProgPath = data.Root();
    MessageRecorder messages;
    TObjectInfo info(s);
    TImagePanel& panel = *info.DeepSky()->ImagePanel();
    // A starting value that no caller would pass tells a chooser that was never called from one
    // called with an empty preset.
    std::string presetSeen = "unset";
    // Stands in for the file dialog, which would wait for a user. It notes the file offered as
    // preset and returns the chosen path.
    panel.SetFileChooser([&](const std::string&, const std::string& preset) {
        presetSeen = preset;
        return chosen;
    });
    s.CurrentObject = Object(MessierCategory, 42);
    // The object now has a Messier and an NGC number, and one stored record has to carry both.
    s.CurrentObject.numberOf(RngcCategory) = 1976;
    // Runs before the choice so that the panel's state reflects the empty list; the choice then
    // appends the first record.
    ASSERT_TRUE(panel.ShowObjectImages());
    info.DeepSky()->ShowAsMes->setEnabled(true);
    info.DeepSky()->ShowAsRNGC->setEnabled(true);
    panel.ChooseObjectImage();
    EXPECT_EQ(presetSeen, "");   // nothing shown yet
    std::vector<ImageRecord> list = ReadList(data);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].messier, 42);
    EXPECT_EQ(list[0].rngc, 1976);
    EXPECT_EQ(list[0].ic, 0);
    EXPECT_EQ(list[0].otherCategory, 0);
    EXPECT_EQ(list[0].file, "orion.bmp");
    EXPECT_TRUE(panel.Image().shown);
    EXPECT_EQ(panel.OImage->geometry(), QRect(48, 2, 55, 110));
    // A second choice offers the picture shown and replaces the record.
    panel.ChooseObjectImage();
    EXPECT_EQ(presetSeen, chosen);
    // Still one record: after the first choice the state knows its place in the list, so the
    // second is written over it.
    EXPECT_EQ(ReadList(data).size(), 1u);
    // A cancelled dialog changes nothing.
    panel.SetFileChooser([](const std::string&, const std::string&) { return std::string(); });
    // The chooser now returns an empty string, which the panel takes as no choice.
    panel.ChooseObjectImage();
    EXPECT_EQ(ReadList(data).size(), 1u);
    EXPECT_TRUE(messages.texts().empty());
}

TEST(ObjectImages, RealDataHasPicturesOfM42AndTheAndromedaGalaxy)
{
    const std::string root = BuildDataRoot();
    // The real data folder is optional, so the test is skipped rather than failed when it has no
    // picture list.
    if (!FileExists(root + kImageListFile))
        GTEST_SKIP() << "no picture list in the data folder";
    for (const CurrentObjectRecord& obj : {Object(MessierCategory, 42), Object(RngcCategory, 224)}) {
        ImageState state;
        ASSERT_EQ(LookUpObjectImage(root, obj, state), ImageLookUp::Found) << obj.category;
        QImage picture;
        // Found says only that a record matches, so loading the picture also proves that the file
        // exists and can be decoded.
        EXPECT_TRUE(picture.load(QString::fromStdString(state.path))) << state.path;
    }
}
