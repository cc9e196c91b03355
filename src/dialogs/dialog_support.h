#pragma once
// Small pieces the settings dialogs share: the handler guard, numbers read from a field with the
// field named in the message, and colour swatches.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "platform/colour.h"
#include "platform/convert.h"
#include "platform/messages.h"

namespace kestrune {

// The text's number; one that is not a number throws ConversionError naming the field
// ("Time zones east of Greenwich: 'x' is not a valid floating point value").
inline double FieldFloat(const QString& field, const QString& text)
{
    try {
        return StrToFloat(text.trimmed().toStdString());
    } catch (const ConversionError& e) {
        throw ConversionError(field.toStdString() + " " + e.what());
    }
}

inline int FieldInt(const QString& field, const QString& text)
{
    try {
        return StrToInt(text.trimmed().toStdString());
    } catch (const ConversionError& e) {
        throw ConversionError(field.toStdString() + " " + e.what());
    }
}

inline QPushButton* DialogButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Chooses a colour starting from `current`; nothing when the chooser was cancelled. The dialogs
// use the system's colour dialog unless a test put its own chooser in.
using ColourChooser = std::function<std::optional<int>(int current)>;
std::optional<int> ChooseColourWithDialog(QWidget* parent, int current);

// A picture control filled with one colour; clicking it emits clicked().
class ColourSwatch : public QLabel {
    Q_OBJECT
public:
    ColourSwatch(const char* name, int width, int height, QWidget* parent);
    // Pen and brush in the colour, a rectangle over the whole image.
    void Fill(int colour);
    // The colour of the image's pixel (0, 0).
    int Colour() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent*) override;

private:
    QImage image_;
};

} // namespace kestrune
