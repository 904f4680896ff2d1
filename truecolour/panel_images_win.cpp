// The images the picture panels own.
#include "truecolour/panel_images_win.h"
#include "truecolour/image_decoding_win.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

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

GpImage* findRecent(std::string_view bytes) {
    auto& recent = recentlyShown();
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (isDecodedFrom(*it, bytes)) {
            GpImage* image = *it;
            recent.erase(it);
            recent.push_front(image);
            return image;
        }
    }
    return nullptr;
}

// The panels take a freshly decoded and compacted image, as the one shown most lately.
GpImage* keep(GpImage* image, std::vector<ScaledImage> scaled) {
    owned()[image].scaled = std::move(scaled);
    panelImages::hold(image);
    auto& recent = recentlyShown();
    recent.push_front(image);
    if (recent.size() > kRecentlyShown) {
        GpImage* oldest = recent.back();
        recent.pop_back();
        panelImages::letGo(oldest);
    }
    return image;
}

// A decode running ahead. Never destroyed: a thread still running at exit is ended with
// the process, not joined.
struct Ahead {
    std::thread worker;
    std::atomic<bool> done{false};
    GpImage* image = nullptr;
    std::vector<ScaledImage> scaled;
};
std::unique_ptr<Ahead>& aheadSlot() {
    static auto* slot = new std::unique_ptr<Ahead>();
    return *slot;
}

void takeAhead() {
    std::unique_ptr<Ahead>& slot = aheadSlot();
    if (!slot) {
        return;
    }
    std::unique_ptr<Ahead> ahead = std::move(slot);
    ahead->worker.join();
    if (ahead->image) {
        keep(ahead->image, std::move(ahead->scaled));
    }
}

} // namespace

namespace panelImages {

GpImage* decodeForPanels(std::string_view bytes) {
    takeAhead();
    if (GpImage* image = findRecent(bytes)) {
        return image;
    }
    GpImage* image = decodeImage(bytes);
    // A panel draws the active frame alone; the bytes stay, to be compared with the next.
    return image ? keep(compactDecodedImage(image), {}) : nullptr;
}

void decodeAhead(std::string_view bytes, PrepareCopies prepare) {
    takeAhead();
    if (findRecent(bytes)) {
        return;
    }
    auto ahead = std::make_unique<Ahead>();
    Ahead* work = ahead.get();
    try {
        work->worker = std::thread([work, bytes, prepare = std::move(prepare)] {
            work->image = compactDecodedImage(decodeImage(bytes));
            if (work->image && prepare) {
                prepare(work->image, work->scaled);
            }
            work->done = true;
        });
    } catch (const std::system_error&) {
        return; // no thread: the image is decoded when it is asked for
    }
    aheadSlot() = std::move(ahead);
}

bool decodingAhead() {
    const std::unique_ptr<Ahead>& ahead = aheadSlot();
    return ahead && !ahead->done;
}

void finishAhead() {
    takeAhead();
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
