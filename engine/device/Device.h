#pragma once
// The device the game runs on: screen, platform, reachability, power and frame-rate hints, the
// persistent data directory and its files, opening URLs, quit and toast messages.
#include <optional>
#include <string>
#include <string_view>

namespace sl {

enum class PlatformKind { Desktop, Android };

enum class Reachability { NotReachable, ViaCarrier, ViaLan };

class Device {
  public:
    /// Defaults: 800x480 at 160 dpi, this build's platform, reachable via LAN, data directory
    /// defaultDataDir() (not created until setDataDir), URLs really opened.
    Device();

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    float dpi() const { return dpi_; }
    /// Sets the screen the game measures; non-positive values are refused (logged, kept).
    void setScreen(int width, int height, float dpi);

    PlatformKind platform() const { return platform_; }
    bool isMobile() const { return platform_ == PlatformKind::Android; }
    /// Overrides the platform (tests, a desktop run that plays as mobile).
    void setPlatform(PlatformKind platform) { platform_ = platform; }

    /// Internet reachability: a setting, no network is probed.
    Reachability reachability() const { return reachability_; }
    void setReachability(Reachability reachability) { reachability_ = reachability; }

    /// Keeps the screen on; applied to SDL when its video is up, else only stored (call again
    /// once the window exists to apply it).
    void setKeepAwake(bool keepAwake);
    bool keepAwake() const { return keepAwake_; }
    /// Frames per second the main loop aims at; -1 (or any value <= 0) means unlimited.
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }
    int targetFrameRate() const { return targetFrameRate_; }

    /// $XDG_DATA_HOME/stuntline, else ~/.local/share/stuntline.
    static std::string defaultDataDir();
    /// Uses `dir` for persistent data and creates it; false (logged) when it cannot be created.
    bool setDataDir(std::string dir);
    const std::string& dataDir() const { return dataDir_; }
    /// `name` inside the data directory; empty (logged) for absolute names or ones with "..".
    std::string dataPath(std::string_view name) const;

    /// Whether `path` is an existing regular file.
    bool fileExists(const std::string& path) const;
    /// The whole file as bytes, or nothing when it is missing or unreadable.
    std::optional<std::string> readFile(const std::string& path) const;
    /// Replaces the file with `bytes` all at once (temp file, fsync, rename); on failure the
    /// old file is untouched, no temp file is left, and the error is logged.
    bool writeFileAtomic(const std::string& path, std::string_view bytes) const;
    /// Removes the temporary files that writes of `path` by processes no longer running left
    /// behind (a crash between create and rename); writeFileAtomic calls it after each write.
    static void removeStaleTemporaries(const std::string& path);
    /// Removes the file; true when it is gone afterwards (also when it never existed).
    bool deleteFile(const std::string& path) const;

    /// Opens an http, https or market URL in the system handler (no shell); others are refused.
    /// When disabled it only records the URL.
    bool openUrl(const std::string& url);
    /// False for tests and scripted runs: openUrl never launches anything.
    void setOpenUrlEnabled(bool enabled) { openUrlEnabled_ = enabled; }
    bool openUrlEnabled() const { return openUrlEnabled_; }
    /// The last URL openUrl accepted.
    const std::string& lastOpenedUrl() const { return lastOpenedUrl_; }

    /// Asks the main loop to end after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Shows a short message to the player (logged as "Toast: <text>").
    void showToast(std::string text);
    const std::string& lastToast() const { return lastToast_; }
    /// How many toasts were asked for so far (a screen that draws them sees each new one).
    int toastCount() const { return toastCount_; }

  private:
    int screenWidth_ = 800;
    int screenHeight_ = 480;
    float dpi_ = 160.0f;
    PlatformKind platform_;
    Reachability reachability_ = Reachability::ViaLan;
    bool keepAwake_ = false;
    int targetFrameRate_ = -1;
    std::string dataDir_;
    bool openUrlEnabled_ = true;
    std::string lastOpenedUrl_;
    bool quitRequested_ = false;
    std::string lastToast_;
    int toastCount_ = 0;
};

}  // namespace sl
