/*
 * Compares two device identities field by field and words each mismatch; BackupMisfitText wraps
 * that list in a sentence. Versao is not compared, so devices that differ in it alone count as one
 * kind.
 */
#include "files/KindDifferences.h"

#include "text/PrintableText.h"

std::string KindDifferences(const DeviceIdentity& device, const DeviceIdentity& other, const std::string& where)
{
    std::string differences;
    const auto add = [&](const char* what, const std::string& atDevice, const std::string& atOther) {
        // The separator goes in only once something is there, so an empty result still means no
        // difference, which BackupMisfitText relies on.
        differences += (differences.empty() ? "" : "; ") + std::string(what) + " " + Printable(atDevice)
            + " no equipamento, " + Printable(atOther) + " " + where;
    };
    if (device.Modelo != other.Modelo)
        add("modelo", device.Modelo, other.Modelo);
    if (device.VersaoConfig != other.VersaoConfig)
        add("layout", std::to_string(device.VersaoConfig), std::to_string(other.VersaoConfig));
    if (device.Tamanho != other.Tamanho)
        add("tamanho", std::to_string(device.Tamanho), std::to_string(other.Tamanho));
    return differences;
}

std::string BackupMisfitText(const DeviceIdentity& device, const DeviceIdentity& backup)
{
    const std::string differences = KindDifferences(device, backup, "no backup");
    return differences.empty() ? differences : "O backup não serve para este equipamento (" + differences + ")";
}
