// The remote configuration document as the server would serve it: fetched, activated and read
// through every key it holds and every key the game asks for, without a crash or a throw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "backends/headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"
#include "runtime/sdk/EventSink.h"
#include "runtime/sdk/RemoteConfigStandIn.h"

namespace {

// The same path serves every input of a process, so each run overwrites the document of the one
// before.
std::string documentPath() { return qs::fuzz::scratchFolder() + "/remote.json"; }

// Asked for whether or not the document holds them, which also covers absent keys and values of an
// unexpected type.
const char* const kGameKeys[] = {"inter_frequencyTest", "inter_FirstAd", "Banner_Ad", "fadeTransistion",
                                 "girlSounds",          "Inter_Ad",      "mentavoBar"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Opening with "wb" truncates the file, so an empty input leaves an empty document, not the
    // previous input's bytes.
    if (FILE* f = std::fopen(documentPath().c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qs::Engine engine;
    qs::HeadlessBackend backend(engine);
    qs::EventSink sink;
    qs::RemoteConfigSettings settings;
    settings.documentPath = documentPath();
    qs::RemoteConfigStandIn remote(engine, sink, settings);
    remote.setDefaults({{"girlSounds", true}, {"inter_frequencyTest", 3}}, {});
    bool fetched = false, activated = false;
    remote.fetch(0, [&](qs::TaskOutcome) { fetched = true; });
    remote.activate([&](bool) { activated = true; });
    // Both callbacks must have run by the end of these ten frames, whatever the document contains;
    // the check below depends on it.
    backend.run(10);
    QS_FUZZ_CHECK(fetched && activated);

    for (const char* key : kGameKeys) {
        remote.getBool(key);
        remote.getLong(key);
    }
    // With exceptions turned off, malformed text gives a discarded value; is_object is then false
    // and the loop over the document's own keys is skipped.
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_object()) {
        int asked = 0;
        // At most 64 keys are asked, which bounds the work for a document with very many entries.
        for (auto it = doc.begin(); it != doc.end() && asked < 64; ++it, ++asked) {
            remote.getBool(it.key());
            remote.getLong(it.key());
        }
    }
    // Keys and values from the input may end up in the recorded events, so each event's line must
    // still parse as JSON.
    for (const qs::ServiceEvent& e : sink.events()) {
        QS_FUZZ_CHECK(!nlohmann::json::parse(e.jsonLine(), nullptr, false).is_discarded());
    }
    return 0;
}
