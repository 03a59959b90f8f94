/*
 * Gives each log-on a new handler of its own, built with the starter's stored options.
 */
#include "net/login/WebLoginStarter.h"

LoginHandlerPtr WebLoginStarter::begin(ServerConnection& aConnection, const LogOnRequest& aRequest)
{
    return LoginHandlerPtr(new LoginReplyHandler(aConnection, aRequest, mOptions));
}
