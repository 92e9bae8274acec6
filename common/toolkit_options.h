#pragma once
// The options that the window toolkit takes from a program's command line itself (platform,
// display, style, window geometry and the like), written with one dash or two. A program that
// reads its own arguments before the toolkit starts lets these through rather than calling them
// unknown; the toolkit then reads them from the same command line.

#include <array>
#include <string_view>

namespace common {

struct ToolkitOption {
    std::string_view name;  // without its dash
    bool takesValue;        // the next argument (or "=value") is the option's value
};

inline constexpr std::array kToolkitOptions = {
    ToolkitOption{"platform", true},      ToolkitOption{"platformpluginpath", true},
    ToolkitOption{"platformtheme", true}, ToolkitOption{"plugin", true},
    ToolkitOption{"qwindowgeometry", true}, ToolkitOption{"qwindowicon", true},
    ToolkitOption{"qwindowtitle", true},  ToolkitOption{"session", true},
    ToolkitOption{"display", true},       ToolkitOption{"geometry", true},
    ToolkitOption{"title", true},         ToolkitOption{"icon", true},
    ToolkitOption{"name", true},          ToolkitOption{"visual", true},
    ToolkitOption{"style", true},         ToolkitOption{"stylesheet", true},
    ToolkitOption{"qmljsdebugger", true}, ToolkitOption{"reverse", false},
    ToolkitOption{"widgetcount", false},  ToolkitOption{"nograb", false},
    ToolkitOption{"dograb", false},       ToolkitOption{"sync", false},
};

} // namespace common
