#pragma once
// Brings the path file of the planner's eclipse to the device and hands it to the planner to
// draw. A file kept in the documents folder is used as it is. Otherwise, when a path server is
// set ("planner_eclipse_path_server", an http(s) base address; empty by default) the file is
// downloaded from "<server>/eclipses/sun|moon/<file name>.kml", without any cache; with no
// server the path of a solar eclipse is computed on the device from its elements.
//
// A download runs under a progress overlay of its own. Its completion only writes the received
// bytes to a temporary file on the network thread; back on the main loop it checks that the
// planner still shows the eclipse the download was started for, moves the file into place and
// draws it when the eclipse layer is still on (a path that arrives after the layer was switched
// off is kept for next time, not drawn). A download replaced by another ends silently; every
// completion closes only its own overlay.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URLSession.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class Eclipse;
class ProgressHUD;

inline constexpr const char* kUserDefaultsEclipsePathServer = "planner_eclipse_path_server";

class PlannerEclipsePathLoaderDelegate {
public:
    virtual ~PlannerEclipsePathLoaderDelegate() = default;
    // The `mjd` of the planner model's current eclipse; none when there is none.
    virtual std::optional<double> eclipsePathLoaderCurrentEclipseMjd() = 0;
    // Whether the eclipse layer is on.
    virtual bool eclipsePathLoaderEclipseLayerVisible() = 0;
    // Parse the file and put the path on the map.
    virtual void eclipsePathLoaderShowEclipseKmzFile(const std::string& path) = 0;
    // Where alerts are shown (the planner's navigation controller).
    virtual platform::ViewController* eclipsePathLoaderAlertPresenter() = 0;
    // The view the progress overlay covers (the planner's view).
    virtual std::shared_ptr<platform::View> eclipsePathLoaderOverlayHost() = 0;
};

class PlannerEclipsePathLoader : public std::enable_shared_from_this<PlannerEclipsePathLoader> {
public:
    static std::shared_ptr<PlannerEclipsePathLoader> create(std::weak_ptr<PlannerEclipsePathLoaderDelegate> delegate);
    ~PlannerEclipsePathLoader();

    // The file when it exists; else a download from the server; else a file computed here.
    void loadPathOfEclipse(const Eclipse& eclipse);
    // Downloads the eclipse's file from the path server (replacing a running download).
    void downloadEclipseKmlFile(const Eclipse& eclipse);
    // Computes the eclipse's path, writes it and shows it; false when the eclipse has none.
    bool generateEclipseKmlFile(const Eclipse& eclipse);
    // Stops a running download without a word and closes its overlay.
    void cancelDownload();
    void hideDownloadProgressHUD();

    bool isDownloading() const { return task_ != nullptr; }
    const std::shared_ptr<ProgressHUD>& downloadProgressHUD() const { return hud_; }
    // "<server>/<relative path>", none while no server is set or for an unusable server/file name.
    static std::optional<std::string> downloadURLForRelativePath(const std::string& relativePath);
    // The alert text of a failed answer: the server's XML <Error><Message> with the relative
    // path, else the status line text.
    static std::string messageForFailedAnswer(long statusCode, const platform::Data& body,
                                              const std::string& relativePath);

private:
    explicit PlannerEclipsePathLoader(std::weak_ptr<PlannerEclipsePathLoaderDelegate> d) : delegate_(std::move(d)) {}
    struct Download;
    void finish(const std::shared_ptr<Download>& download, long statusCode, const platform::Data& body,
                const std::optional<platform::Error>& error, bool written, const std::string& writeError);
    void closeOverlay(const std::shared_ptr<ProgressHUD>& hud);

    std::weak_ptr<PlannerEclipsePathLoaderDelegate> delegate_;
    std::shared_ptr<platform::URLSession> session_;
    std::shared_ptr<platform::URLSessionDataTask> task_;
    std::shared_ptr<Download> current_;
    std::shared_ptr<ProgressHUD> hud_;
};

}  // namespace skyvela
