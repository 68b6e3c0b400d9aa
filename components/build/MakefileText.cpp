#include "MakefileText.h"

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

// A name as a recipe word: in single quotes for the shell, "$" doubled for make.
std::string AsWord(const std::string& name) {
    std::string quoted = "'";
    for (const char c : name) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '$')
            quoted += "$$";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool IsAssembly(const std::string& source) {
    const std::size_t dot = source.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : source.substr(dot);
    return extension == ".s" || extension == ".S" || extension == ".asm";
}

} // namespace

std::string ObjectOf(const std::string& source) {
    // "../lib/x.c" and "/abs/x.c" stay inside the object folder.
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
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return std::string(kKWBuildFolder) + "/obj/" + path + ".o";
}

std::string MakefileText(const KWMakefileInput& input) {
    const std::string elf = std::string(kKWBuildFolder) + "/" + input.program + ".elf";
    const std::string map = std::string(kKWBuildFolder) + "/" + input.program + ".map";
    std::string text;
    text += "# Written by Kilnworks Studio from the project's files and settings: changes here are replaced.\n";
    text += "CC := arm-none-eabi-gcc\n";
    text += "CPUFLAGS := " + input.cpuFlags + "\n";
    text += "INCLUDES :=";
    for (const std::string& folder : input.includeDirs)
        text += " -I" + AsWord(folder);
    text += "\n";
    text += "CFLAGS := $(CPUFLAGS) -g -O0 -Wall -ffunction-sections -fdata-sections $(INCLUDES) -MMD -MP " + input.compilerOptions + "\n";
    text += "ASFLAGS := $(CPUFLAGS) -g $(INCLUDES) -MMD -MP\n";
    text += "LDFLAGS := $(CPUFLAGS) -Wl,--gc-sections -specs=nano.specs -specs=nosys.specs " + input.linkerOptions + "\n";
    text += "\n.DELETE_ON_ERROR:\n.PHONY: all clean\n\n";
    text += "all: " + AsTarget(elf) + "\n\n";

    std::string objects, objectWords, dependencies;
    for (const std::string& source : input.sources) {
        const std::string object = ObjectOf(source);
        objects += " " + AsTarget(object);
        objectWords += " " + AsWord(object);
        dependencies += " " + AsTarget(object.substr(0, object.size() - 2) + ".d");
    }
    text += AsTarget(elf) + ":" + objects;
    if (!input.linkerScript.empty())
        text += " " + AsTarget(input.linkerScript);
    text += "\n\t$(CC) $(LDFLAGS)";
    if (!input.linkerScript.empty())
        text += " -T " + AsWord(input.linkerScript);
    text += " -Wl,-Map=" + AsWord(map) + " -o " + AsWord(elf) + objectWords;
    for (const std::string& library : input.libraries)
        text += " " + AsWord(library);
    text += "\n\n";

    for (const std::string& source : input.sources) {
        const std::string object = ObjectOf(source);
        const std::size_t slash = object.rfind('/');
        text += AsTarget(object) + ": " + AsTarget(source) + "\n";
        text += "\t@mkdir -p " + AsWord(object.substr(0, slash)) + "\n";
        text += std::string("\t$(CC) ") + (IsAssembly(source) ? "$(ASFLAGS)" : "$(CFLAGS)") + " -c -o " + AsWord(object) + " " +
                AsWord(source) + "\n\n";
    }
    text += "clean:\n\trm -rf " + AsWord(kKWBuildFolder) + "\n\n";
    if (!dependencies.empty())
        text += "-include" + dependencies + "\n";
    return text;
}
