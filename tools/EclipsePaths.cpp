// eclipse_paths: writes the path files of solar eclipses of the static store, computed from
// their Besselian elements (central line, northern and southern limits, greatest eclipse, P1
// and P4), as "<out>/eclipses/sun/<file name>.kml" — the layout the planner reads from its
// documents folder and from a configured path server.
//
//   eclipse_paths STATIC_STORE OUT_DIR [NAME ...]      (no names: every solar eclipse)
#include <iostream>
#include <string>
#include <vector>

#include "planner/screen/eclipse/EclipsePathFile.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"

using namespace skyvela;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: eclipse_paths STATIC_STORE OUT_DIR [NAME ...]\n";
        return 2;
    }
    const std::string out = argv[2];
    Database db(out + "/.eclipse_paths_user.sqlite", argv[1]);
    auto context = db.staticManagedObjectContext();
    std::vector<std::shared_ptr<Eclipse>> eclipses;
    if (argc > 3) {
        for (int i = 3; i < argc; ++i) {
            auto e = Eclipse::getEclipseWithName(argv[i], *context);
            if (!e) {
                std::cerr << "no eclipse named " << argv[i] << "\n";
                return 1;
            }
            eclipses.push_back(e);
        }
    } else {
        platform::Error error;
        eclipses = context->fetch<Eclipse>(Eclipse::fetchRequest(), &error);
        if (!error.domain.empty()) {
            std::cerr << error.localizedDescription << "\n";
            return 1;
        }
    }
    int written = 0;
    for (auto& e : eclipses) {
        if (!e->isSolarEclipse() || e->relativeKmzResourcePath().empty()) continue;
        auto kml = EclipsePathFile::generatedKml(*e);
        if (!kml) continue;
        platform::Error error;
        if (!EclipsePathFile::writeAtomically(out + "/" + e->relativeKmzResourcePath(), *kml, &error)) {
            std::cerr << e->name().value_or("?") << ": " << error.localizedDescription << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << written << " path files written\n";
    return 0;
}
