#pragma once
// An eclipse of the static store: its name (the key it is looked up by), kind, type, the Julian
// Date of its day and the name of its map overlay file, with its solar or lunar elements.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class EclipseSolar;
class EclipseLunar;

class Eclipse : public platform::ManagedObject {
public:
    static std::string entityName() { return "Eclipse"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // The eclipse of that name, or none.
    static std::shared_ptr<Eclipse> getEclipseWithName(const std::string& name, platform::ManagedObjectContext& context);
    // The documents folder that holds the downloaded overlay files ("<Documents>/eclipses").
    static std::string parentAbsoluteResourceDirectory();

    std::optional<std::string> name() const { return valueForKey("name").optionalString(); }
    // 0 a solar eclipse, any other value a lunar one.
    std::int64_t eclipseType() const { return valueForKey("eclipseType").integerValue(); }
    // Solar: 0 total, 1 hybrid, 2 annular, 3 partial; lunar: 0 total, 1 partial, 2 penumbral.
    std::int64_t type() const { return valueForKey("type").integerValue(); }
    // The Julian Date (not a Modified Julian Day) of the eclipse day.
    double mjd() const { return valueForKey("mjd").doubleValue(); }
    std::optional<std::string> filename() const { return valueForKey("filename").optionalString(); }
    std::shared_ptr<EclipseSolar> solarEclipse() const;
    std::shared_ptr<EclipseLunar> lunarEclipse() const;

    bool isSolarEclipse() const { return eclipseType() == 0; }
    // The display type of `type`: solar 1 partial, 2 annular, 3 total, 4 hybrid; lunar 1
    // penumbral, 2 partial, 3 total; 0 for a code outside the defined ones.
    std::int32_t eclipseTypeAsInt() const;
    // "eclipses/sun/" or "eclipses/moon/".
    std::string relativeResourceDirectory() const;
    std::string absoluteResourceDirectory() const;
    // The relative directory, the file name and ".kml". The name comes from data: one that is
    // not a plain file name (empty, "." or "..", a path separator, a control character) gives
    // an empty path, so that no file outside the folder is ever read or written.
    std::string relativeKmzResourcePath() const;
    std::string absoluteKmzResourcePath() const;

    // The type seen from the red pin, set by the eclipse chooser; kept in memory only.
    std::int32_t eclipseTypeAtRedPosition() const { return eclipseTypeAtRedPosition_; }
    void setEclipseTypeAtRedPosition(std::int32_t type) { eclipseTypeAtRedPosition_ = type; }

private:
    std::int32_t eclipseTypeAtRedPosition_ = 0;
};

}  // namespace skyvela
