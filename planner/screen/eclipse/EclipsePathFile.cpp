#include "planner/screen/eclipse/EclipsePathFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "planner/screen/eclipse/EclipsePathGenerator.h"
#include "platform/foundation/UUID.h"
#include "shell/Eclipse.h"
#include "shell/EclipseRecords.h"

namespace skyvela {

std::optional<std::string> EclipsePathFile::generatedKml(const Eclipse& eclipse) {
    if (!eclipse.isSolarEclipse()) return std::nullopt;
    auto elements = EclipseRecords::sunEclipseElements(eclipse);
    if (!elements) return std::nullopt;
    const EclipsePathGenerator generator(*elements);
    return EclipsePathGenerator::kml(generator.generate(1.0), eclipse.name().value_or(""));
}

bool EclipsePathFile::writeAtomically(const std::string& path, const std::string& contents, platform::Error* error) {
    namespace fs = std::filesystem;
    auto fail = [error](const std::string& text) {
        if (error) *error = platform::Error{"EclipsePathFile", 1, text};
        return false;
    };
    if (path.empty()) return fail("No file name");
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fail(ec.message());
    const fs::path temporary =
        target.parent_path() / std::string(1, '.').append(target.filename().string()).append(".").append(platform::UUID().uuidString());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return fail("The file could not be created");
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return fail("The file could not be written");
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(ec.message());
    }
    return true;
}

}  // namespace skyvela
