#pragma once
// What the map draws on: the operations its layers use, with the canvas's semantics (boxes
// leave out their right and bottom edge, texts are placed by their top-left corner and fill
// their cell with a solid brush). One implementation forwards to a Canvas, so the screen map
// and the PNG keep their exact pixels; the other draws vectors and texts on a QPainter (the
// printed page and the PDF), in the map's own pixel coordinates mapped onto a page rectangle.

#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <string>

#include "platform/canvas.h"
#include "state/app_state.h"

class QPainter;

namespace kestrune {

class MapSurface {
public:
    virtual ~MapSurface() = default;

    virtual void SetPenColour(int colour) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetBrushColour(int colour) = 0;  // a solid brush
    virtual void SetBrushStyle(BrushStyle style) = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontHeight(int pixels) = 0;
    virtual void SetFontColour(int colour) = 0;
    virtual void SetFontBold(bool bold) = 0;

    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // An ellipse of semi-axes a and b (pixels) round (x, y), its a axis turned by `angle`
    // (radians) from straight up towards the left, as a position angle turns from north to east
    // on the map. Outline only.
    virtual void TurnedEllipse(float x, float y, float a, float b, float angle) = 0;
    virtual void Polyline(const ScreenPoint* points, std::size_t count) = 0;
    virtual void Polygon(const ScreenPoint* points, std::size_t count) = 0;
    void Line(int x0, int y0, int x1, int y1)
    {
        const ScreenPoint p[2] = {{x0, y0}, {x1, y1}};
        Polyline(p, 2);
    }
    // A black disc of radius `inner` in a white ring out to `outer`, with a white centre of
    // radius `centre` when that is above 0: the map's star symbol. Each radius makes its box
    // of truncated coordinates, as three ellipses on the canvas draw it.
    virtual void StarDisc(int x, int y, float outer, float inner, float centre);
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight(const std::string& text) const = 0;
    // Compass mark i (0 S, 1 SW, ... 7 SE: azimuth i 45 degrees from the south point through
    // west) in the box `to`: the sheet's cell on a canvas, its letters on a painter.
    virtual void CompassMark(const CanvasRect& to, const Bitmap& sheet, int i) = 0;
};

// Forwards to the canvas of a bitmap.
class CanvasSurface final : public MapSurface {
public:
    explicit CanvasSurface(Bitmap& bitmap) : c_(&bitmap.canvas()) {}
    explicit CanvasSurface(Canvas& canvas) : c_(&canvas) {}

    void SetPenColour(int colour) override { c_->SetPenColour(colour); }
    void SetPenWidth(int width) override { c_->SetPenWidth(width); }
    void SetPenStyle(PenStyle style) override { c_->SetPenStyle(style); }
    void SetBrushColour(int colour) override { c_->SetBrushColour(colour); }
    void SetBrushStyle(BrushStyle style) override { c_->SetBrushStyle(style); }
    void SetFontName(const std::string& name) override { c_->SetFontName(name); }
    void SetFontHeight(int pixels) override { c_->SetFontHeight(pixels); }
    void SetFontColour(int colour) override { c_->SetFontColour(colour); }
    void SetFontBold(bool bold) override { c_->SetFontBold(bold); }
    void FillRect(int l, int t, int r, int b) override { c_->FillRect(l, t, r, b); }
    void Rectangle(int l, int t, int r, int b) override { c_->Rectangle(l, t, r, b); }
    void Ellipse(int l, int t, int r, int b) override { c_->Ellipse(l, t, r, b); }
    void TurnedEllipse(float x, float y, float a, float b, float angle) override;
    void Polyline(const ScreenPoint* points, std::size_t count) override { c_->Polyline(points, count); }
    void Polygon(const ScreenPoint* points, std::size_t count) override { c_->Polygon(points, count); }
    void TextOut(int x, int y, const std::string& text) override { c_->TextOut(x, y, text); }
    int TextWidth(const std::string& text) const override { return c_->TextWidth(text); }
    int TextHeight(const std::string& text) const override { return c_->TextHeight(text); }
    void CompassMark(const CanvasRect& to, const Bitmap& sheet, int i) override;

private:
    Canvas* c_;
};

// Draws on a painter already begun, the surface's w x h pixels mapped onto `target` (device
// coordinates of the painter). Texts are real texts of the font the canvas would use, measured
// as the canvas measures them, so labels are placed as on the screen and stay selectable.
class PainterSurface final : public MapSurface {
public:
    PainterSurface(QPainter& painter, int w, int h, const QRectF& target);
    ~PainterSurface() override;

    void SetPenColour(int colour) override { penColour_ = colour; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void SetPenStyle(PenStyle style) override { penStyle_ = style; }
    void SetBrushColour(int colour) override
    {
        brushColour_ = colour;
        brushStyle_ = BrushStyle::Solid;
    }
    void SetBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void SetFontName(const std::string& name) override { metrics_.SetFontName(name); }
    void SetFontHeight(int pixels) override { metrics_.SetFontHeight(pixels); }
    void SetFontColour(int colour) override { metrics_.SetFontColour(colour); }
    void SetFontBold(bool bold) override { metrics_.SetFontBold(bold); }
    void FillRect(int l, int t, int r, int b) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void TurnedEllipse(float x, float y, float a, float b, float angle) override;
    void Polyline(const ScreenPoint* points, std::size_t count) override;
    void Polygon(const ScreenPoint* points, std::size_t count) override;
    void StarDisc(int x, int y, float outer, float inner, float centre) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) const override { return metrics_.TextWidth(text); }
    int TextHeight(const std::string& text) const override { return metrics_.TextHeight(text); }
    void CompassMark(const CanvasRect& to, const Bitmap& sheet, int i) override;

private:
    void Activate();
    void Apply(bool pen, bool brush);
    QPainter& p_;
    int w_, h_;
    QTransform base_, own_;
    Canvas metrics_;  // font settings and text measures only: it has no bitmap
    int penColour_ = 0, penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    int brushColour_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
};

} // namespace kestrune
