#pragma once
// Sending what a parameter page shows to the drive without accepting it:
// one parameter, the active page or the whole group. Program memory keeps
// its values; the shown ones are stored only for the write.

#include <functional>

struct GroupLayout;

struct GroupWindowHooks
{
    // Stores every control of the window into program memory.
    std::function<void()> storeWindow;
    // Disables (true) or enables again OK, Cancel and the transmit buttons.
    std::function<void(bool transmitting)> setTransmitting;
    // The communication setup, modal, when a single transmit offers to go on line.
    std::function<void()> openCommunicationSetup;
};

// Numbers lowest..highest of the layout's group letter. False when nothing
// was written (busy, refused, failed).
bool TransmitGroupRange(const GroupLayout &layout, int lowest, int highest, const GroupWindowHooks &hooks);
bool TransmitPage(const GroupLayout &layout, int page, const GroupWindowHooks &hooks);
bool TransmitGroup(const GroupLayout &layout, const GroupWindowHooks &hooks);
// The parameter of a transmit button's tag.
bool TransmitSingle(int tag, const GroupWindowHooks &hooks);

inline constexpr const char *kMonitorParameterText =
    "This is a monitor parameter and can not be changed.\rUse the online monitoring function in this program to "
    "view this parameter.";
inline constexpr const char *kNoPermissionText =
    "You currently do not have permission to edit/transmit parameter in the advanced parameter group.\rCheck the "
    "\"Edit/View advanced parameters\" checkbox to enable this feature.";
