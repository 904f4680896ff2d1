// Decoding image files held in memory, and the lifetime of the decoded images.
#include "truecolour/image_decoding_win.h"
#include "winapi/memory_stream_win.h"
#include "truecolour/module_win.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Never destroyed: at exit GDI+ may still hold the images, so their memory is left for
// the end of the process to reclaim. GDI+ may read pixel data from the stream lazily,
// at the first draw, so each image keeps its stream and block while it lives.
std::map<GpImage*, std::unique_ptr<GlobalMemoryStream>>& registry() {
    static auto* images = new std::map<GpImage*, std::unique_ptr<GlobalMemoryStream>>();
    return *images;
}

// The registry is also written from the thread that decodes a frame ahead of its use.
std::mutex& registryLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

} // namespace

GpImage* decodeImage(std::string_view bytes) {
    auto memory = std::make_unique<GlobalMemoryStream>();
    memory->createStream(bytes);
    IStream* stream = memory->getStream();
    if (!stream) {
        return nullptr;
    }
    GpImage* image = nullptr;
    if (gp::GdipLoadImageFromStream(stream, &image) != Gdiplus::Ok) {
        image = nullptr;
    }
    // An identifier that never got filled selects nothing; a still image has no time
    // dimension and keeps its only frame.
    static const GUID noDimension{};
    gp::GdipImageSelectActiveFrame(image, timeDimensionId ? timeDimensionId.get() : &noDimension, 0);
    if (!image) {
        return nullptr;
    }
    std::lock_guard<std::mutex> locked(registryLock());
    registry()[image] = std::move(memory);
    return image;
}

void disposeImage(GpImage* image) {
    if (!image) {
        return;
    }
    gp::GdipDisposeImage(image);
    // Only now that GDI+ is done with them: the stream, then the block.
    std::lock_guard<std::mutex> locked(registryLock());
    registry().erase(image);
}

size_t liveDecodedImageCount() {
    std::lock_guard<std::mutex> locked(registryLock());
    return registry().size();
}

bool isDecoded(GpImage* image) {
    std::lock_guard<std::mutex> locked(registryLock());
    return registry().count(image) != 0;
}

bool isDecodedFrom(GpImage* image, std::string_view bytes) {
    std::lock_guard<std::mutex> locked(registryLock());
    auto& images = registry();
    auto it = images.find(image);
    return it != images.end() && it->second->holds(bytes);
}

GpImage* compactDecodedImage(GpImage* image) {
    std::unique_lock<std::mutex> locked(registryLock());
    auto node = registry().extract(image);
    if (node.empty()) {
        return image;
    }
    locked.unlock(); // the copy takes a while, and the image is no one else's meanwhile
    GpImage* compact = nullptr;
    if (gp::GdipCloneImage(image, &compact) == Gdiplus::Ok && compact) {
        gp::GdipDisposeImage(image);
        node.key() = compact;
    } else {
        compact = image;
    }
    locked.lock();
    registry().insert(std::move(node));
    return compact;
}
