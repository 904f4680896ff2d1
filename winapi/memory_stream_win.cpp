// GlobalMemoryStream: a global memory block and a COM stream built over it.
#include "winapi/memory_stream_win.h"

#include <cstring>

namespace {

// Deleter for a fixed block that createStream filled with a copy: that block's stream leaves it
// alone, so the last owner frees it.
struct FreeGlobal {
    void operator()(void* block) const { GlobalFree(static_cast<HGLOBAL>(block)); }
};
// A block that its stream frees (fDeleteOnRelease) must not be freed a second time.
struct LeaveToStream {
    void operator()(void*) const {}
};

} // namespace

// An empty view gives a zero-size block, returned without locking or copying. If the lock fails,
// the block is freed and null is returned, so the caller owns nothing.
HGLOBAL globalCopyOf(std::string_view bytes, UINT flags) {
    HGLOBAL block = GlobalAlloc(flags, bytes.size());
    if (!block || bytes.empty()) {
        return block;
    }
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

void GlobalMemoryStream::releaseStream() {
    if (stream) {
        stream->Release();
        stream = nullptr;
    }
}

void GlobalMemoryStream::release() {
    // The stream first: an owning stream frees the block with its last reference.
    releaseStream();
    freeBlock();
}

// The copy shares blockOwner_, so a fixed block is freed only when the last object drops its
// share. The AddRef gives each object one stream reference to release.
std::unique_ptr<GlobalMemoryStream> GlobalMemoryStream::copy() const {
    auto other = std::make_unique<GlobalMemoryStream>();
    other->block = block;
    other->blockOwner_ = blockOwner_;
    other->byteCount_ = byteCount_;
    other->stream = stream;
    if (stream) {
        stream->AddRef();
    }
    return other;
}

// Resetting drops only this object's share. A block under LeaveToStream is not freed here; its
// owning stream frees it.
void GlobalMemoryStream::freeBlock() {
    if (block) {
        blockOwner_.reset();
        block = nullptr;
        byteCount_ = 0;
    }
}

IStream* GlobalMemoryStream::createStream(std::optional<std::string_view> bytes) {
    freeBlock();
    releaseStream();
    if (bytes) {
        HGLOBAL fixed = globalCopyOf(*bytes, GMEM_FIXED);
        if (!fixed) {
            return nullptr;
        }
        block = fixed;
        blockOwner_ = std::shared_ptr<void>(fixed, FreeGlobal{});
        byteCount_ = bytes->size();
        // FALSE: the stream does not free the fixed block; blockOwner_ does. If creation fails,
        // the block stays held and null is returned.
        if (FAILED(CreateStreamOnHGlobal(block, FALSE, &stream))) {
            stream = nullptr;
        }
    } else {
        HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!moveable) {
            return nullptr;
        }
        // TRUE: the stream frees the moveable block on its last Release. On failure no stream took
        // the block, so it is freed here.
        if (FAILED(CreateStreamOnHGlobal(moveable, TRUE, &stream))) {
            stream = nullptr;
            GlobalFree(moveable);
            return nullptr;
        }
        block = moveable;
        // A count of 0 means holds matches only empty bytes, even after the stream has grown the
        // block.
        byteCount_ = 0;
        blockOwner_ = std::shared_ptr<void>(moveable, LeaveToStream{});
    }
    return stream;
}

SIZE_T GlobalMemoryStream::size() const {
    return block ? GlobalSize(block) : 0;
}

std::string GlobalMemoryStream::readBytes() const {
    SIZE_T n = size();
    std::string out;
    // A zero-size block gives an empty string without locking. A failed lock also gives an empty
    // string.
    if (n == 0) {
        return out;
    }
    if (const void* p = GlobalLock(block)) {
        out.assign(static_cast<const char*>(p), n);
        GlobalUnlock(block);
    }
    return out;
}

bool GlobalMemoryStream::holds(std::string_view bytes) const {
    // Example: 10 bytes copied into a block of 16 match only a 10-byte view. The GlobalSize check
    // keeps memcmp inside the block.
    if (!block || byteCount_ != bytes.size() || GlobalSize(block) < bytes.size()) {
        return false;
    }
    const void* p = GlobalLock(block);
    if (!p) {
        return false;
    }
    bool same = bytes.empty() || std::memcmp(p, bytes.data(), bytes.size()) == 0;
    GlobalUnlock(block);
    return same;
}
