-- The sign-in screen. The account and the server last used are saved
-- variables; they are read after this script runs, so the boxes are filled
-- at the window's first update. A server the program was started for
-- comes before the remembered one, which may be stale. The password is
-- handed to the sign-in and then dropped from its box: nothing here keeps
-- it.
LastAccountName = LastAccountName or ""
LastLoginServer = LastLoginServer or ""

local function W(name) return _G[name] end

-- Shows one start-up screen and hides the others (those of other modules
-- that are not loaded are skipped).
function StartupShow(screen)
    for _, name in ipairs({ "LoginWindow", "WorldListWindow", "CharacterSelectWindow", "CharacterCreateWindow",
                            "CharacterDeleteWindow" }) do
        local window = _G[name]
        if window ~= nil then window:setVisible(name == screen) end
    end
    local shown = _G[screen]
    if shown ~= nil then shown:activate() end
end

local ErrorColour, NoticeColour = "FFFF6060", "FFFFFFFF"

local function say(text, colour)
    W("Login/Error"):setProperty("TextColours", string.format("tl:%s tr:%s bl:%s br:%s", colour, colour, colour, colour))
    W("Login/Error"):setText(text)
end
local function setError(text) say(text, ErrorColour) end
local function setNotice(text) say(text, NoticeColour) end

-- Signs off, back to the sign-in screen (the world list's and the character
-- screen's buttons). Needs the program's disconnect function: without it
-- those buttons are not shown.
function StartupSignOff()
    if disconnect == nil then return end
    disconnect()
    StartupShow("LoginWindow")
end

-- The sign-in's own failure numbers: -2 the request never got its answer
-- (no connection, a bad certificate, a time-out), -1 an answer that is no
-- sign-in reply. Their texts are the transport's; the log keeps them.
local TransferFailed, UnknownReply = -2, -1

function Login_Fill(window)
    LoginWindow:unsubscribe("Updated")
    if W("Login/Account"):getText() == "" then W("Login/Account"):setText(LastAccountName) end
    local configured = getConfiguredLoginServer ~= nil and getConfiguredLoginServer() or ""
    if configured ~= "" then
        W("Login/Server"):setText(configured)
    elseif W("Login/Server"):getText() == "" then
        W("Login/Server"):setText(LastLoginServer)
    end
    if LastAccountName ~= "" then Login_Focus("Login/Password") else Login_Focus("Login/Account") end
end

-- Gives the box the typing with the caret after its text, so that what is
-- typed next adds to it.
function Login_Focus(name)
    local box = W(name)
    box:activate()
    local text = box:getText()
    -- Characters, not bytes: the caret counts code points.
    box:setCaretIndex(select(2, string.gsub(text, "[^\128-\191]", "")))
end

function Login_SignIn()
    local server = W("Login/Server"):getText()
    local account = W("Login/Account"):getText()
    local password = W("Login/Password"):getText()
    -- What is missing is asked for, and its box takes the typing.
    if server == "" then setError("Type the address of the sign-in server.") Login_Focus("Login/Server") return end
    if account == "" then setError("Type your account name.") Login_Focus("Login/Account") return end
    if password == "" then setError("Type your password.") Login_Focus("Login/Password") return end
    LastAccountName = account
    LastLoginServer = server
    setNotice("Signing in...")
    W("Login/Password"):setText("")
    W("Login/SignIn"):setEnabled(false)
    accountLogin(server, account, password)
end

function Login_OnFailed(window, number, text)
    W("Login/SignIn"):setEnabled(true)
    if number == TransferFailed then
        text = "The sign-in server cannot be reached. Check its address and try again."
    elseif number == UnknownReply then
        text = "The sign-in server gave an answer this program does not understand."
    elseif text == nil or text == "" then
        text = "The sign-in failed (error " .. tostring(number) .. ")."
    end
    setError(text)
    StartupShow("LoginWindow")
    W("Login/Password"):activate()
end

function Login_OnSuccess()
    W("Login/SignIn"):setEnabled(true)
    setError("")
end

function Login_OnDisconnected()
    W("Login/SignIn"):setEnabled(true)
    setError("The connection to the server was lost.")
    StartupShow("LoginWindow")
end

-- The boxes in the order Tab visits them.
local Fields = {"Login/Server", "Login/Account", "Login/Password"}
-- The GUI's system-key flag of either Shift key.
local ShiftKeyBit = 4

-- Tab and Shift+Tab move to the next and the previous box (never a tab
-- character into one, where a password would show).
function Login_OnFieldKey(window, keyWindow, codepoint, scancode, sysKeys)
    if scancode ~= CEGUI.Key.Tab then return false end
    local step = isBitSet(sysKeys, ShiftKeyBit) and -1 or 1
    for index, name in ipairs(Fields) do
        if W(name) == keyWindow then
            Login_Focus(Fields[(index - 1 + step) % #Fields + 1])
            return true
        end
    end
    return false
end

function Login_Quit() quit() end

function Login_ShowOptions()
    if OptionsWindow ~= nil then OptionsWindow:show() OptionsWindow:activate() end
end

LoginWindow:subscribe("Updated", "Login_Fill")
W("Login/SignIn"):subscribe("Clicked", "Login_SignIn")
for _, name in ipairs(Fields) do
    W(name):subscribe("TextAccepted", "Login_SignIn")
    W(name):subscribe("KeyDown", "Login_OnFieldKey")
end
W("Login/Quit"):subscribe("Clicked", "Login_Quit")
W("Login/Options"):subscribe("Clicked", "Login_ShowOptions")
SubscribeIfKnown(LoginWindow, Events.LoginFailed, "Login_OnFailed")
SubscribeIfKnown(LoginWindow, Events.LoginSuccess, "Login_OnSuccess")
SubscribeIfKnown(LoginWindow, Events.NetworkDisconnected, "Login_OnDisconnected")
