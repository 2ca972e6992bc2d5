/*
 * Returns strings fixed at compile time; each KVX_ macro must expand to a string literal for
 * QStringLiteral.
 */
#include "common/Deployment.h"

#include "DeploymentConfig.h"

namespace Deployment {
QString makerUrl()
{
    return QStringLiteral(KVX_MAKER_URL);
}
QString sponsorUrl()
{
    return QStringLiteral(KVX_SPONSOR_URL);
}
QString version()
{
    return QStringLiteral(KVX_VERSION);
}
} // namespace Deployment
