// Reading a 50 MB Shift-JIS file and a 50 MB UTF-8 file of source-like lines with Japanese comments:
// KWFileEncode /GetText cold (read, detect, decode) and from the cache, and detection alone, beside ICU's
// converter alone, iconv(3) and a memcpy of the text, in the same run. Figures are in MB/s of the file.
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

constexpr std::size_t kFileBytes = std::size_t(50) << 20;

// Source lines with hiragana comments, in Shift-JIS (hiragana are 82 9F..82 F1) or in UTF-8.
std::string SourceLines(bool shiftJis) {
    std::string text;
    text.reserve(kFileBytes + 200);
    for (int line = 0; text.size() < kFileBytes; ++line) {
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

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-encoding-XXXXXX") {
        Run(u"KWFileEncode /Default,auto,SJIS");
        for (const bool shiftJis : {true, false}) {
            std::string& bytes = shiftJis ? sjis : utf8;
            bytes = SourceLines(shiftJis);
            const std::string path = folder + (shiftJis ? "/sjis.c" : "/utf8.c");
            std::ofstream(path, std::ios::binary) << bytes;
            (shiftJis ? sjisPath : utf8Path) = Utf8ToUtf16(path);
        }
    }
    std::string sjis, utf8;
    std::u16string sjisPath, utf8Path;
};

Host& TheHost() {
    static Host host;
    return host;
}

const std::string& BytesOf(bool shiftJis) { return shiftJis ? TheHost().sjis : TheHost().utf8; }
const std::u16string& PathOf(bool shiftJis) { return shiftJis ? TheHost().sjisPath : TheHost().utf8Path; }

void GetText(benchmark::State& state, bool shiftJis, bool cold) {
    Host& h = TheHost();
    h.Run(u"KWFileEncode /GetText," + PathOf(shiftJis)); // warm: the file in the page cache
    for (auto _ : state) {
        if (cold)
            h.Run(u"KWFileEncode /Reset");
        const CKWStr text = h.Run(u"KWFileEncode /GetText," + PathOf(shiftJis));
        if (text.Length() < kFileBytes / 3)
            state.SkipWithError("the text did not come back whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesOf(shiftJis).size()));
}

void ReadText(benchmark::State& state, bool shiftJis) {
    for (auto _ : state) {
        CKWTextCache::Instance().Clear();
        benchmark::DoNotOptimize(kwfileencode::ReadText(0, CKWStr(PathOf(shiftJis))));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesOf(shiftJis).size()));
}

void Detect(benchmark::State& state, bool shiftJis) {
    const std::string& bytes = BytesOf(shiftJis);
    const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        const KWDetectedEncoding found = DetectEncoding(view, 932);
        if (found.number != (shiftJis ? 932 : 65001))
            state.SkipWithError("detected otherwise");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Icu(benchmark::State& state, bool shiftJis) {
    const std::string& bytes = BytesOf(shiftJis);
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(shiftJis ? "windows-31j" : "UTF-8", &error);
    std::u16string text(bytes.size() + 1, u'\0');
    for (auto _ : state) {
        error = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), bytes.data(),
                                             int32_t(bytes.size()), &error);
        benchmark::DoNotOptimize(length);
    }
    ucnv_close(converter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Iconv(benchmark::State& state, bool shiftJis) {
    const std::string& bytes = BytesOf(shiftJis);
    iconv_t converter = iconv_open("UTF-16LE", shiftJis ? "CP932" : "UTF-8");
    std::string text(bytes.size() * 2 + 16, '\0');
    for (auto _ : state) {
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char* out = text.data();
        std::size_t outLeft = text.size();
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
            state.SkipWithError("iconv failed");
        benchmark::DoNotOptimize(out);
    }
    iconv_close(converter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Copying the decoded text once: the least any reader of it pays.
void Memcpy(benchmark::State& state, bool shiftJis) {
    const std::size_t units = shiftJis ? BytesOf(true).size() * 2 / 3 : BytesOf(false).size() / 2;
    const std::u16string from(units, u'x');
    std::u16string to(units, u'\0');
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), units * sizeof(char16_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesOf(shiftJis).size()));
}

BENCHMARK_CAPTURE(GetText, SjisCold, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetText, SjisCached, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadText, Sjis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Detect, Sjis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Icu, Sjis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Iconv, Sjis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, Sjis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetText, Utf8Cold, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetText, Utf8Cached, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Detect, Utf8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Icu, Utf8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Iconv, Utf8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, Utf8, false)->Unit(benchmark::kMillisecond);

const kwbench::Compare sjisCold("GetText/SjisCold", "Iconv/Sjis");
const kwbench::Compare sjisIcu("GetText/SjisCold", "Icu/Sjis");
const kwbench::Compare sjisCached("GetText/SjisCached", "Memcpy/Sjis");
const kwbench::Compare utf8Cold("GetText/Utf8Cold", "Iconv/Utf8");
const kwbench::Compare utf8Icu("GetText/Utf8Cold", "Icu/Utf8");
const kwbench::Compare utf8Cached("GetText/Utf8Cached", "Memcpy/Utf8");

} // namespace
