-- The sign-in screen: shows the account last used (a saved variable, read
-- after this script) and an empty error line. Signing in itself is the
-- game's login function, which the script interface does not offer yet.
LastAccountName = LastAccountName or ""

local root = CEGUI.System:getSingleton():getDefaultGUIContext():getRootWindow()
local login = root:getChild("LoginWindow")
login:getChild("Error"):setText("")
