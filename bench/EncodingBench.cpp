// Reading a 50 MB Shift-JIS file and a 50 MB UTF-8 file of source-like lines with Japanese comments:
// KWFileEncode /GetText cold (read, detect, decode), the same without the bus, and detection alone,
// beside ICU's converter alone, iconv(3) and a memcpy of the text, in the same run. A cache hit is
// measured on a 24 MB file of the same lines, whose text fits the cache's 64 MiB (the 50 MB files'
// does not), beside a memcpy of its text. Figures are in MB/s of the file.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "project/KWEncodingDetect.h"
#include "project/KWFileEncodings.h"
#include "project/KWTextCache.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <iconv.h>

#include <cstring>
#include <fstream>
#include <span>
#include <string>

namespace {

constexpr std::size_t kLargeFile = std::size_t(50) << 20;
constexpr std::size_t kCachedFile = std::size_t(24) << 20;

// Source lines with hiragana comments, in Shift-JIS (hiragana are 82 9F..82 F1) or in UTF-8.
std::string SourceLines(bool shiftJis, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 200);
    for (int line = 0; text.size() < bytes; ++line) {
        text += "    counter_" + std::to_string(line % 1000) + " += table[" + std::to_string(line % 64) + "]; // ";
        for (int k = 0; k < 12; ++k) {
            const int kana = (line + k) % 83; // U+3041 .. U+3093
            if (shiftJis) {
                text += char(0x82);
                text += char(0x9F + kana);
            } else {
                const int code = 0x3041 + kana;
                text += char(0xE0 | (code >> 12));
                text += char(0x80 | ((code >> 6) & 0x3F));
                text += char(0x80 | (code & 0x3F));
            }
        }
        text += "\r\n";
    }
    return text;
}

struct Sample {
    std::string bytes;
    std::u16string path;
    std::size_t units = 0; // of its text
};

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-encoding-XXXXXX") {
        Run(u"KWFileEncode /Default,auto,SJIS");
        int n = 0;
        for (Sample* sample : {&sjis, &utf8, &sjisCached, &utf8Cached}) {
            const bool shiftJis = sample == &sjis || sample == &sjisCached;
            sample->bytes = SourceLines(shiftJis, sample == &sjis || sample == &utf8 ? kLargeFile : kCachedFile);
            const std::string path = folder + "/sample" + std::to_string(n++) + ".c";
            std::ofstream(path, std::ios::binary) << sample->bytes;
            sample->path = Utf8ToUtf16(path);
            sample->units = kwfileencode::ReadText(0, CKWStr(sample->path))->text->size();
        }
    }
    Sample sjis, utf8, sjisCached, utf8Cached;
};

Host& TheHost() {
    static Host host;
    return host;
}

const Sample& SampleOf(bool shiftJis, bool cached = false) {
    Host& h = TheHost();
    return cached ? (shiftJis ? h.sjisCached : h.utf8Cached) : (shiftJis ? h.sjis : h.utf8);
}

void Processed(benchmark::State& state, const Sample& sample) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample.bytes.size()));
}

// Through the bus; cold: the cache emptied first.
void GetText(benchmark::State& state, bool shiftJis, bool cached) {
    Host& h = TheHost();
    const Sample& sample = SampleOf(shiftJis, cached);
    h.Run(u"KWFileEncode /GetText," + sample.path); // the file in the page cache (and in ours)
    for (auto _ : state) {
        if (!cached)
            h.Run(u"KWFileEncode /Reset");
        const CKWStr text = h.Run(u"KWFileEncode /GetText," + sample.path);
        if (text.Length() != sample.units)
            state.SkipWithError("the text did not come back whole");
    }
    Processed(state, sample);
}

// The same without the bus: the text is handed over as a shared pointer.
void ReadText(benchmark::State& state, bool shiftJis, bool cached) {
    const Sample& sample = SampleOf(shiftJis, cached);
    const CKWStr path(sample.path);
    kwfileencode::ReadText(0, path);
    for (auto _ : state) {
        if (!cached)
            CKWTextCache::Instance().Clear();
        benchmark::DoNotOptimize(kwfileencode::ReadText(0, path));
    }
    Processed(state, sample);
}

void Detect(benchmark::State& state, bool shiftJis) {
    const Sample& sample = SampleOf(shiftJis);
    const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(sample.bytes.data()), sample.bytes.size());
    for (auto _ : state)
        if (DetectEncoding(view, 932).number != (shiftJis ? 932 : 65001))
            state.SkipWithError("detected otherwise");
    Processed(state, sample);
}

void Icu(benchmark::State& state, bool shiftJis) {
    const Sample& sample = SampleOf(shiftJis);
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(shiftJis ? "windows-31j" : "UTF-8", &error);
    std::u16string text(sample.bytes.size() + 1, u'\0');
    for (auto _ : state) {
        error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                               sample.bytes.data(), int32_t(sample.bytes.size()), &error));
    }
    ucnv_close(converter);
    Processed(state, sample);
}

void Iconv(benchmark::State& state, bool shiftJis) {
    const Sample& sample = SampleOf(shiftJis);
    iconv_t converter = iconv_open("UTF-16LE", shiftJis ? "CP932" : "UTF-8");
    std::string text(sample.bytes.size() * 2 + 16, '\0');
    for (auto _ : state) {
        char* in = const_cast<char*>(sample.bytes.data());
        std::size_t inLeft = sample.bytes.size();
        char* out = text.data();
        std::size_t outLeft = text.size();
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
            state.SkipWithError("iconv failed");
        benchmark::DoNotOptimize(out);
    }
    iconv_close(converter);
    Processed(state, sample);
}

// Copying the decoded text once: the least any reader of a copy pays.
void Memcpy(benchmark::State& state, bool shiftJis, bool cached) {
    const Sample& sample = SampleOf(shiftJis, cached);
    const std::u16string from(sample.units, u'x');
    std::u16string to(sample.units, u'\0');
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), sample.units * sizeof(char16_t));
        benchmark::ClobberMemory();
    }
    Processed(state, sample);
}

#define KW_ENCODING_BENCHMARKS(Name, shiftJis)                                                                     \
    BENCHMARK_CAPTURE(GetText, Name##Cold, shiftJis, false)->Unit(benchmark::kMillisecond);                        \
    BENCHMARK_CAPTURE(ReadText, Name##Cold, shiftJis, false)->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(Detect, Name, shiftJis)->Unit(benchmark::kMillisecond);                                      \
    BENCHMARK_CAPTURE(Icu, Name, shiftJis)->Unit(benchmark::kMillisecond);                                         \
    BENCHMARK_CAPTURE(Iconv, Name, shiftJis)->Unit(benchmark::kMillisecond);                                       \
    BENCHMARK_CAPTURE(Memcpy, Name, shiftJis, false)->Unit(benchmark::kMillisecond);                               \
    BENCHMARK_CAPTURE(GetText, Name##Cached, shiftJis, true)->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(ReadText, Name##Cached, shiftJis, true)->Unit(benchmark::kMicrosecond);                      \
    BENCHMARK_CAPTURE(Memcpy, Name##Cached, shiftJis, true)->Unit(benchmark::kMillisecond);                        \
    const kwbench::Compare Name##Iconv("GetText/" #Name "Cold", "Iconv/" #Name);                                   \
    const kwbench::Compare Name##Icu("ReadText/" #Name "Cold", "Icu/" #Name);                                      \
    const kwbench::Compare Name##Detect("Detect/" #Name, "Icu/" #Name);                                            \
    const kwbench::Compare Name##Hit("GetText/" #Name "Cached", "Memcpy/" #Name "Cached");                         \
    const kwbench::Compare Name##Shared("ReadText/" #Name "Cached", "Memcpy/" #Name "Cached");

KW_ENCODING_BENCHMARKS(Sjis, true)
KW_ENCODING_BENCHMARKS(Utf8, false)

} // namespace
