// The pictures of the resource library as Qt images (for platform/ code only).
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <string_view>

namespace res {

// The bitmap resource of that name; a null image when the library or the bitmap is missing.
QImage BitmapImage(std::string_view name);
QPixmap BitmapPixmap(std::string_view name);
// The icon resource of that name; a null icon when missing.
QIcon IconResource(std::string_view name);
QImage IconImage(std::string_view name);

}  // namespace res
