/*
 * Checks, over a table of device names, what ProductOfDeviceName extracts and whether
 * IsJigProductName accepts the name. Text after a colon and around parentheses is dropped, and
 * doubled or trailing blanks are tidied. Only names whose whole product is one of the listed codec
 * or device names count as a jig: longer names that merely contain one are refused, and so is the
 * lower-case row.
 */
#include "platform/AudioDeviceIdentity.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(AudioDeviceIdentityTest, TheCodecIsKnownByItsOwnProductNameOnly) {
    struct Case {
        const char* deviceName;
        const char* product;
        bool jig;
    };
    const Case cases[] = {
        {"USB AUDIO  CODEC: USB Audio (hw:1,0)", "USB AUDIO CODEC", true},
        {"Line (USB AUDIO  CODEC)", "USB AUDIO CODEC", true},
        {"Speakers (USB Audio CODEC )", "USB Audio CODEC", true},
        {"USB Audio Device", "USB Audio Device", true}, // a sound server's client
        {"USB Audio Device: USB Audio (hw:2,0)", "USB Audio Device", true},
        {"Jabra USB Audio Device Headset: USB Audio (hw:2,0)", "Jabra USB Audio Device Headset",
         false},
        {"Dock USB AUDIO CODEC Pro: Audio (hw:3,0)", "Dock USB AUDIO CODEC Pro", false},
        {"usb audio codec: lower case (hw:4,0)", "usb audio codec", false},
        {"HDA Intel PCH: ALC892 Analog (hw:0,0)", "HDA Intel PCH", false},
        {"system", "system", false},
    };
    // Both functions take the full device name: the product column is what the first must extract,
    // the jig column what the second must answer.
    for (const Case& c : cases) {
        EXPECT_EQ(ProductOfDeviceName(c.deviceName), c.product) << c.deviceName;
        EXPECT_EQ(IsJigProductName(c.deviceName), c.jig) << c.deviceName;
    }
}

} // namespace
} // namespace kivo
