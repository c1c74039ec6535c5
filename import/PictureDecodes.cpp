// The pictures handed out one at a time to a few threads.
#include "import/PictureDecodes.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "import/ImageReader.h"
#include "import/PartThreads.h"
#include "platform/EndRequest.h"

bool decodePictures(std::vector<PictureDecode>& pictures, std::uint64_t byteLimit) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            if (endRequest::wasAsked()) return;
            const std::size_t i = next.fetch_add(1);
            if (i >= pictures.size()) return;
            PictureDecode& picture = pictures[i];
            picture.decoded = decodeImage(picture.bytes, picture.size, picture.image,
                                          picture.failure, byteLimit, &picture.tooLarge);
            picture.done = true;
        }
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads =
        std::min<std::size_t>({hardware, pictures.size(), std::size_t{maxPictureThreads}});
    // Each takes the next picture left; a thread that cannot be made leaves its share to
    // those that were.
    runParts(threads, [&](std::size_t) { work(); });
    return !endRequest::wasAsked();
}
