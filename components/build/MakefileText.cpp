#include "MakefileText.h"

#include <string_view>

namespace {

// A name as a target or prerequisite: blanks, "#" and ":" escaped, "$" doubled.
std::string AsTarget(const std::string& name) {
    std::string escaped;
    for (const char c : name) {
        if (c == ' ' || c == '#' || c == ':')
            escaped += '\\';
        if (c == '$')
            escaped += '$';
        escaped += c;
    }
    return escaped;
}

// A word of a recipe line: in single quotes for the shell, "$" doubled for make (make reads nothing
// else in a recipe but a line's end, and words hold none).
std::string AsWord(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '$')
            quoted += "$$";
        else
            quoted += c;
    }
    return quoted + "'";
}

// A word of a variable's value, which make reads further: a "#" would start a comment. "\#" is a "#",
// and the backslashes before it are doubled so that they stay as they were.
std::string AsValueWord(const std::string& word) {
    std::string escaped;
    std::size_t backslashes = 0;
    for (const char c : AsWord(word)) {
        if (c == '#')
            escaped.append(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        escaped += c;
    }
    return escaped;
}

// A file name as a command's argument: one beginning with "-" would be read as an option.
std::string AsArgument(const std::string& name) { return name.starts_with('-') ? "./" + name : name; }

std::string ValueWords(const std::string& prefix, const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += " " + AsValueWord(prefix + word);
    return text;
}

std::string ExtensionOf(const std::string& source) {
    const std::size_t dot = source.rfind('.');
    return dot == std::string::npos ? std::string() : source.substr(dot);
}

// The extension of the file's name in lower case; empty when it has none.
std::string LowerExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return {};
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

// "../lib/x.c" and "/abs/x.c" mirrored so that they stay inside a folder of the build.
std::string Mirrored(const std::string& source) {
    std::string path;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('/', start);
        if (end == std::string::npos)
            end = source.size();
        const std::string part = source.substr(start, end - start);
        if (part == "..")
            path += "__/";
        else if (!part.empty() && part != ".")
            path += part + (end < source.size() ? "/" : "");
        start = end + 1;
    }
    return path;
}

} // namespace

std::string ObjectOf(const std::string& source) { return std::string(kKWBuildFolder) + "/obj/" + Mirrored(source) + ".o"; }

std::string SourceFlagsFile(const std::string& source) { return std::string(kKWBuildFolder) + "/flags/" + Mirrored(source) + ".flags"; }

bool MakeCanName(const std::string& name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("=;%*?[]\\\"'|<>").find(c) != std::string_view::npos)
            return false;
    return !name.empty();
}

bool IsPlainMakeName(const std::string& name) { return name.find('/') == std::string::npos && MakeCanName(name); }

bool IsCompiledSource(const std::string& name) {
    const std::string extension = LowerExtensionOf(name);
    return extension == ".c" || extension == ".s" || extension == ".asm";
}

bool IsLinkerScript(const std::string& name) { return LowerExtensionOf(name) == ".ld"; }

std::string SourceForm(const std::string& projectFolder, const std::string& absolute) {
    const std::string prefix = projectFolder + "/";
    return absolute.compare(0, prefix.size(), prefix) == 0 ? absolute.substr(prefix.size()) : absolute;
}

std::string FlagsText(const KWMakefileInput& input) {
    std::string text = input.cpuFlags + "\n" + input.optimisation + "\n";
    for (const auto* list : {&input.defines, &input.includeDirs, &input.compilerOptions})
        for (const std::string& word : *list)
            text += word + "\n";
    return text;
}

std::string SourceFlagsText(const KWMakefileSource& source) {
    std::string text;
    for (const std::string& word : source.flags)
        text += word + "\n";
    return text;
}

std::string MakefileText(const KWMakefileInput& input) {
    const std::string elf = std::string(kKWBuildFolder) + "/" + input.program + ".elf";
    const std::string map = std::string(kKWBuildFolder) + "/" + input.program + ".map";
    std::string text;
    text += "# Written by Kilnworks Studio from the project's files and settings: changes here are replaced.\n";
    text += "CC := arm-none-eabi-gcc\n";
    text += "CPUFLAGS := " + input.cpuFlags + "\n";
    text += "DEFINES :=" + ValueWords("-D", input.defines) + "\n";
    text += "INCLUDES :=" + ValueWords("-I", input.includeDirs) + "\n";
    text += "CFLAGS := $(CPUFLAGS) -g " + input.optimisation + " -Wall -ffunction-sections -fdata-sections $(DEFINES) $(INCLUDES) -MMD -MP" +
            ValueWords("", input.compilerOptions) + "\n";
    text += "ASFLAGS := $(CPUFLAGS) -g $(DEFINES) $(INCLUDES) -MMD -MP\n";
    text += "LDFLAGS := $(CPUFLAGS) -Wl,--gc-sections" + ValueWords("", input.linkerOptions) + "\n";
    // The C library with system calls that do nothing: a board without an operating system.
    text += "LDLIBS := -Wl,--start-group -lc -lnosys -Wl,--end-group\n";
    text += "\n.DELETE_ON_ERROR:\n.PHONY: all clean\n\n";
    text += "all: " + AsTarget(elf) + "\n\n";

    std::string objects, objectWords, dependencies;
    for (const KWMakefileSource& source : input.sources) {
        const std::string object = ObjectOf(source.name);
        objects += " " + AsTarget(object);
        objectWords += " " + AsWord(object);
        dependencies += " " + AsTarget(object.substr(0, object.size() - 2) + ".d");
    }
    // The program is linked again when the makefile changes: a file taken out, a library added.
    text += AsTarget(elf) + ":" + objects + " " + AsTarget(input.makefile);
    if (!input.linkerScript.empty())
        text += " " + AsTarget(input.linkerScript);
    text += "\n\t$(CC) $(LDFLAGS)";
    if (!input.linkerScript.empty())
        text += " -T " + AsWord(input.linkerScript);
    text += " -Wl,-Map=" + AsWord(map) + " -o " + AsWord(elf) + objectWords;
    for (const std::string& library : input.libraries)
        text += " " + AsWord(library);
    text += " $(LDLIBS)\n\n";

    for (const KWMakefileSource& source : input.sources) {
        const std::string object = ObjectOf(source.name);
        const std::size_t slash = object.rfind('/');
        const std::string extension = ExtensionOf(source.name);
        const bool assembly = extension == ".s" || extension == ".S" || extension == ".asm";
        // Every object depends on the flags it is compiled with: the project's and its own.
        text += AsTarget(object) + ": " + AsTarget(source.name) + " " + kKWFlagsFile + " " + AsTarget(SourceFlagsFile(source.name)) + "\n";
        text += "\t@mkdir -p " + AsWord(object.substr(0, slash)) + "\n";
        text += std::string("\t$(CC) ") + (assembly ? "$(ASFLAGS)" : "$(CFLAGS)");
        for (const std::string& flag : source.flags)
            text += " " + AsWord(flag);
        text += std::string(extension == ".asm" ? " -x assembler-with-cpp" : "") + (extension == ".c" || extension == ".C" ? " -x c" : "") +
                " -c -o " + AsWord(object) + " " + AsWord(AsArgument(source.name)) + "\n\n";
    }
    text += "clean:\n\trm -rf " + AsWord(std::string(kKWBuildFolder) + "/obj") + " " + AsWord(elf) + " " + AsWord(map) + "\n\n";
    if (!dependencies.empty())
        text += "-include" + dependencies + "\n";
    return text;
}
