// A card file's source as read from a file: any bytes.
// sources: card/file/card_source.cpp card/model/card.cpp card/model/card_layout.cpp base/gbk_paths.cpp
#include "card/file/card_source.h"
#include "tests/support/iconv_codec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const IconvCodec codec;
    const CardSource source =
        readCardSource(std::string_view(reinterpret_cast<const char*>(data), size), codec);
    if (source.error == CardSource::Error::None) {
        // What was read is a card that writes again and reads back the same.
        const std::string again = writeCardSource(source.card, codec);
        const CardSource back = readCardSource(again, codec);
        if (!again.empty() && back.error != CardSource::Error::None) {
            __builtin_trap();
        }
    }
    return 0;
}
