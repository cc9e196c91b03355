#pragma once

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;

namespace kestrune {

struct AppState;
class TObjectInfo;

// "Selected Object List": the objects the user keeps, the one made current again, and the
// window's "Add to Object List" and "Highlight" buttons.
class TSelectionsPage : public QWidget {
public:
    TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

    // Brings the list and the window's "Add to Object List" and "Highlight" buttons in line with
    // the current object.
    void SyncWithCurrentObject();
    // Wires the window's "Add to Object List" and "Highlight" buttons (once).
    void ConnectWindowButtons();

    void AddToListButClick();
    void HighlightButClick();
    void SelectButClick();
    void RemoveButClick();
    void SelectionRowChosen(int row);
    // The named lists: "New...", "Rename...", "Delete" and the drop-down.
    void NewListClick();
    void RenameListClick();
    void DeleteListClick();
    void ListChosen(int index);
    void NoteClick();
    void ImportClick();
    void ExportClick();
    void TonightClick();
    // The drop-down and the rows after the lists changed.
    void ShowLists();

    QListWidget* ObjList = nullptr;
    QPushButton* SelectBut = nullptr;
    QPushButton* RemoveBut = nullptr;
    QComboBox* ListBox = nullptr;
    QPushButton* NewListBut = nullptr;
    QPushButton* RenameListBut = nullptr;
    QPushButton* DeleteListBut = nullptr;
    QPushButton* NoteBut = nullptr;
    QPushButton* ImportBut = nullptr;
    QPushButton* ExportBut = nullptr;
    QPushButton* TonightBut = nullptr;

private:
    void PageShown();
    void PageHidden();
    // The window's copy of the current object's list state.
    void MirrorWindowState();
    void AppendRow();
    // Writes the lists file after a change.
    void Keep();

    AppState& state_;
    TObjectInfo& info_;
    bool wired_ = false;
    bool pageShown_ = false;
    bool addWasEnabled_ = true;
    bool centerWasEnabled_ = true;
};

} // namespace kestrune
