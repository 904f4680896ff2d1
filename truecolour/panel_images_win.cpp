// The images the picture panels own.
#include "truecolour/panel_images_win.h"
#include "truecolour/image_decoding_win.h"

#include <deque>
#include <map>

namespace {

struct OwnedImage {
    int holds = 0;
    std::vector<ScaledImage> scaled;
};

// Never destroyed, like the decoded images themselves.
std::map<GpImage*, OwnedImage>& owned() {
    static auto* images = new std::map<GpImage*, OwnedImage>();
    return *images;
}

// The images shown lately, most recent first; each keeps a hold. Six is every built-in
// frame, so switching among them never decodes twice.
constexpr size_t kRecentlyShown = 6;
std::deque<GpImage*>& recentlyShown() {
    static std::deque<GpImage*> images;
    return images;
}

OwnedImage* find(GpImage* image) {
    auto& images = owned();
    auto it = images.find(image);
    return it == images.end() ? nullptr : &it->second;
}

} // namespace

namespace panelImages {

GpImage* decodeForPanels(std::string_view bytes) {
    auto& recent = recentlyShown();
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (isDecodedFrom(*it, bytes)) {
            GpImage* image = *it;
            recent.erase(it);
            recent.push_front(image);
            return image;
        }
    }
    GpImage* image = decodeImage(bytes);
    if (!image) {
        return nullptr;
    }
    // A panel draws the active frame alone; the bytes stay, to be compared with the next.
    image = compactDecodedImage(image);
    owned()[image];
    hold(image);
    recent.push_front(image);
    if (recent.size() > kRecentlyShown) {
        GpImage* oldest = recent.back();
        recent.pop_back();
        letGo(oldest);
    }
    return image;
}

bool isOwned(GpImage* image) {
    return find(image) != nullptr;
}

void hold(GpImage* image) {
    if (OwnedImage* o = find(image)) {
        ++o->holds;
    }
}

void letGo(GpImage* image) {
    OwnedImage* o = find(image);
    if (!o || o->holds == 0) {
        return;
    }
    if (--o->holds == 0) {
        owned().erase(image);
        disposeImage(image);
    }
}

std::vector<ScaledImage>* scaledCopies(GpImage* image) {
    OwnedImage* o = find(image);
    return o ? &o->scaled : nullptr;
}

} // namespace panelImages
