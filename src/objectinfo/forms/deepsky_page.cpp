/*
 * Builds the deep-sky page and writes one catalogue record into it. ShowRecord gets a
 * DeepSkyPageFill for the category from ShowDeepSkyRecord, and Apply turns it into label texts,
 * description and enabled switches. The position, magnitude and rise and set labels take a detour:
 * Apply asks the window to refresh them, and TObjectInfo writes straight into this page's public
 * labels. The window also connects the catalogue switches and resets them before it shows a new
 * object.
 */
#include "objectinfo/forms/deepsky_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/page_labels.h"

namespace kestrune {

TDeepSkyPage::TDeepSkyPage(AppState& state, TObjectInfo& info, QWidget* parent)
    : QWidget(parent), state_(state), info_(info)
{
    setObjectName("DeepSky");
    auto label = [this](const char* name) { return NamedLabel(this, name, SelectableLabel); };
    dsNum = NamedLabel(this, "dsNum", BoldLabel | SelectableLabel);
    dsName = NamedLabel(this, "dsName", BoldLabel | SelectableLabel);
    dsType = label("dsType");
    dsRA = label("dsRA");
    dsDec = label("dsDec");
    dsRA2000 = label("dsRA2000");
    dsDec2000 = label("dsDec2000");
    dsGalRA = label("dsGalRA");
    dsGalDec = label("dsGalDec");
    dsVMag = label("dsVMag");
    dsElevation = label("dsElevation");
    dsAzimuth = label("dsAzimuth");
    dsRiseTime = label("dsRiseTime");
    dsSetTime = label("dsSetTime");

    // Names run to 120 characters: two lines kept for them, so the page does not jump as
    // objects change; a narrow window lets them take more.
    dsName->setWordWrap(true);
    dsName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    dsName->setMinimumHeight(2 * dsName->fontMetrics().lineSpacing());

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setEnabled(false);
        // The width is measured on a long caption, not the button's own, because XCatBtn starts
        // empty and later takes captions such as "Barnard Info"; the row then keeps its layout
        // when the caption changes.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance("Barnard Info") + 24);
        return b;
    };
    ShowAsRNGC = button("ShowAsRNGC", "RNGC Info");
    ShowAsIC = button("ShowAsIC", "IC Info");
    ShowAsMes = button("ShowAsMes", "Messier Info");
    XCatBtn = button("XCatBtn", "");
    XCatBtn->setVisible(false);   // shown with its caption, for the catalogues it returns to

    Desc = new QTextEdit(this);
    Desc->setObjectName("Desc");
    Desc->setReadOnly(true);
    Desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The values are written black: keep the box white whatever the desktop's colours.
    QPalette paper = Desc->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    Desc->setPalette(paper);
    Desc->setMinimumSize(Desc->fontMetrics().averageCharWidth() * 72,
                         12 * Desc->fontMetrics().lineSpacing());
    imagePanel_ = new TImagePanel(state, this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(24);
    // Each pair fills one grid row, left and right. A null second entry leaves the right cell
    // empty, as for the magnitude in the last row.
    const QLabel* pairs[][2] = {{dsRA, dsDec}, {dsRA2000, dsDec2000}, {dsGalRA, dsGalDec}, {dsElevation, dsAzimuth},
                                {dsRiseTime, dsSetTime}, {dsVMag, nullptr}};
    int row = 0;
    for (auto& p : pairs) {
        fields->addWidget(const_cast<QLabel*>(p[0]), row, 0);
        if (p[1] != nullptr)
            fields->addWidget(const_cast<QLabel*>(p[1]), row, 1);
        ++row;
    }
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ShowAsRNGC, ShowAsIC, ShowAsMes, XCatBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(dsNum);
    left->addWidget(dsName);
    left->addWidget(dsType);
    left->addSpacing(6);
    left->addLayout(fields);
    left->addSpacing(6);
    left->addLayout(buttons);
    // The stretch factor gives the description box the spare height when the window grows.
    left->addWidget(Desc, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(imagePanel_);
}

void TDeepSkyPage::ShowRecord(int category)
{
    Apply(ShowDeepSkyRecord(state_, category));
}

// An unset text leaves its label as it is, while a set but empty text blanks it. A fill can
// therefore change part of the page without disturbing the rest.
void TDeepSkyPage::Apply(const DeepSkyPageFill& fill)
{
    if (fill.dsNum)
        dsNum->setText(QString::fromStdString(*fill.dsNum));
    if (fill.dsName)
        dsName->setText(QString::fromStdString(*fill.dsName));
    if (fill.dsType)
        dsType->setText(QString::fromStdString(*fill.dsType));
    // The window picks the page to fill from state_.CurrentObject.category, so the caller must
    // have set that category before ShowRecord. Otherwise the texts would go to another page's
    // fields.
    if (fill.refreshTimed)
        info_.RefreshTimedFields(state_.Settings.CurrentTime);
    // Clearing comes after the refresh: a fill that asks for both ends with these labels empty.
    if (fill.clearTimed) {
        for (QLabel* l : {dsRA, dsDec, dsRA2000, dsDec2000, dsGalRA, dsGalDec, dsVMag, dsElevation, dsAzimuth,
                          dsRiseTime, dsSetTime})
            l->clear();
    }
    if (fill.descFilled) {
        // setHtml replaces the whole description, and moving the cursor to the start makes a long
        // text open at its first line.
        Desc->setHtml(QString::fromStdString(fill.desc.Html()));
        Desc->moveCursor(QTextCursor::Start);
    }
    // The switches only ever turn on: the window disables them when it opens a page.
    if (fill.enableRngc)
        ShowAsRNGC->setEnabled(true);
    if (fill.enableIc)
        ShowAsIC->setEnabled(true);
    if (fill.enableMessier)
        ShowAsMes->setEnabled(true);
}

} // namespace kestrune
