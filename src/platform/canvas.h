#pragma once
// Off-screen bitmaps and their canvas.

#include <QImage>

namespace kestrune {

class Bitmap {
public:
    QImage image;
};

} // namespace kestrune
