// Deleters of the GDI+ owners declared in gdi_owner.h.
#include "winapi/gdi_owner_win.h"
#include "winapi/gdiplus_win.h"

namespace gdi {

void DeleteGraphics::operator()(Gdiplus::GpGraphics* g) const {
    gp::GdipDeleteGraphics(g);
}
void DisposeImage::operator()(Gdiplus::GpImage* image) const {
    gp::GdipDisposeImage(image);
}

} // namespace gdi
