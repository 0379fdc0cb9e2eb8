#pragma once
// Entry names travel in Windows-1252, the code page the setup reads them in; the host tool takes
// and shows them in UTF-8.
#include <optional>
#include <string>
#include <string_view>

// nullopt when `utf8` is not valid UTF-8 or holds a character Windows-1252 cannot write.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);
// For messages, listings and the names extract writes: the name in UTF-8, with control characters
// and the bytes the code page leaves undefined shown as \xNN, so that nothing reaches a terminal
// (or a file name) as a control.
std::string PrintableName(std::string_view text);
// For messages: a host path (UTF-8, or any bytes) with control characters, C1 controls among them,
// and bytes that are no UTF-8 shown as \xNN, byte by byte, as PrintableName shows names.
std::string PrintablePath(std::string_view path);
