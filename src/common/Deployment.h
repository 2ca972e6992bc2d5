#pragma once

#include <QString>

// Values of the deployment, set when the suite is configured (cmake/Deployment.cmake).
namespace Deployment {
/// The maker's web address, shown by the launcher and by tools that point to it.
QString makerUrl();
/// The sponsor's sign-up address carrying the maker's referral.
QString sponsorUrl();
/// The suite's version, as "2.0.0".
QString version();
} // namespace Deployment
