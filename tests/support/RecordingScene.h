// A scene that records the calls the shell makes on it.
#pragma once

#include "scene/Scene.h"

#include <string>
#include <vector>

namespace wd::test {

class RecordingScene final : public Scene {
public:
    std::vector<std::string> calls;
    // Shared with the window system's log, so the order across both can be checked.
    std::vector<std::string>* sharedLog = nullptr;
    // A scene that only input can change, such as the menu, which the main loop lets rest between messages.
    bool changesOnlyByInput = false;

    void initialize() override { note("initialize"); }
    void drawFrame() override { note("drawFrame"); }
    void shutdown() override { note("shutdown"); }
    void resize(std::uint32_t w, std::uint32_t h) override {
        note("resize " + std::to_string(w) + " " + std::to_string(h));
    }
    void mouseReleased(int button, std::uint32_t x, std::uint32_t y) override {
        note("mouseReleased " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void keyReleased(int pressed, std::uint32_t keyCode) override {
        note("keyReleased " + std::to_string(pressed) + " " + std::to_string(keyCode));
    }
    // Only the characters of this program's number boxes are expected, so they are recorded as they are.
    void textTyped(const std::wstring& text) override { note("textTyped " + std::string(text.begin(), text.end())); }
    bool changesWithoutInput() override { return !changesOnlyByInput; }

private:
    void note(const std::string& call) {
        calls.push_back(call);
        if (sharedLog) sharedLog->push_back("scene." + call);
    }
};

} // namespace wd::test
