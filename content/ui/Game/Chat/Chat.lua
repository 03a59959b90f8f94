-- The chat window: every chat line the game writes ("MessageReceived")
-- is appended to ChatOutput; a line typed into ChatInput goes to the text
-- commands on Enter ("/say" when it is not a command).
--
-- ChatOutput is a list of rich-text items, one per line, each wrapped to
-- the window's width; the speaker's name is coloured. What players and the
-- server wrote is escaped, so a "^" in it never becomes a colour or a link.
-- The output's own text (not drawn) holds the lines as read, each ended by
-- a line end, for whatever reads the chat back.

-- Lines kept in the output: enough to read back a conversation, few enough
-- that rebuilding the text on each line stays cheap.
ChatMaxLines = 200

ChatSpeakerColour = "FFFFD200"

ChatLines = {}

-- The rich-text form of written text: shown as it stands.
function Chat_Escape(text)
    return (string.gsub(text, "%^", "^^"))
end

local function showLine(richLine)
    local item = CEGUI.createItemEntry("ARVLook/RichTextItemEntry")
    if item == nil then
        return
    end
    item:setText(richLine)
    -- Added as a child, the list takes it as its last item.
    ChatOutput:addChild(item)
    while ChatOutput:getItemCount() > ChatMaxLines do
        ChatOutput:removeItem(ChatOutput:getItemFromIndex(0))
    end
    -- Keep the newest line in view.
    local bar = ChatOutput:getVertScrollbar()
    bar:setScrollPosition(bar:getDocumentSize() - bar:getPageSize())
end

-- Characters of one word that a line of the chat window holds: a longer
-- word is shown in pieces of this length, so it wraps like words do
-- instead of running past the window.
ChatWordPiece = 32

-- The shown form of a rich-text line: every run of more than ChatWordPiece
-- characters without a blank gets a blank after each piece (UTF-8
-- characters counted whole; a run with mark-up in it is left whole).
local function breakLongWords(richLine)
    return (string.gsub(richLine, "%S+", function(word)
        if string.find(word, "^", 1, true) then return word end
        local pieces, piece, count = {}, {}, 0
        for character in string.gmatch(word, "[%z\1-\127\194-\244][\128-\191]*") do
            piece[#piece + 1] = character
            count = count + 1
            if count == ChatWordPiece then
                pieces[#pieces + 1] = table.concat(piece)
                piece, count = {}, 0
            end
        end
        pieces[#pieces + 1] = table.concat(piece)
        return table.concat(pieces, " ")
    end))
end

-- A line as read, and its rich-text form (the line escaped when not given).
function Chat_AddLine(line, richLine)
    ChatLines[#ChatLines + 1] = line
    while #ChatLines > ChatMaxLines do
        table.remove(ChatLines, 1)
    end
    ChatOutput:setText(table.concat(ChatLines, "\n") .. "\n")
    showLine(breakLongWords(richLine or Chat_Escape(line)))
end

-- Empties the output ("/clearchat").
function Chat_Clear()
    ChatLines = {}
    ChatOutput:setText("")
    ChatOutput:resetList()
end

function Chat_OnClearChat(window)
    Chat_Clear()
end

-- (speaker, speaker flags, channel, channel name, language, text)
-- Lines of a joined chat channel carry its name, tells say so.
-- A game text ("Mission Complete:  Drone Trouble") comes on the splash
-- channel and again on its own channel: the chat shows it once, its gaps
-- closed up.
ChatLastSplash = nil

local function isGameText(channel) return channel == UIChannel.Splash or channel == UIChannel.Mission end

function Chat_OnMessageReceived(window, speaker, speakerFlags, channel, channelName, language, text)
    if isGameText(channel) then
        text = string.gsub(text, "  +", " ")
        local again = channel ~= UIChannel.Splash and text == ChatLastSplash
        ChatLastSplash = channel == UIChannel.Splash and text or nil
        if again then return end
    else
        ChatLastSplash = nil
    end
    local prefix = ""
    if channel >= UIChannel.Chat then
        prefix = "[" .. channelName .. "] "
    elseif channel == UIChannel.Tell then
        prefix = "[Tell] "
    end
    if channel == UIChannel.Feedback or speaker == "" then
        Chat_AddLine(prefix .. text)
    else
        Chat_AddLine(prefix .. speaker .. ": " .. text,
                     Chat_Escape(prefix) .. "^C" .. ChatSpeakerColour .. Chat_Escape(speaker) .. "^P: " .. Chat_Escape(text))
    end
end

function Chat_OnChannelJoined(window, name, id)
    Chat_AddLine("You joined [" .. name .. "] (" .. (id + UIChannel.Chat) .. ").")
end

function Chat_OnChannelLeft(window, name, id)
    Chat_AddLine("You left [" .. name .. "].")
end

function Chat_OnTellSent(window, target, text)
    Chat_AddLine("[Tell] To " .. target .. ": " .. text)
end

-- Hands the typed line to the text commands; plain text is said aloud.
function Chat_Send(line)
    if line == "" then
        return
    end
    if string.sub(line, 1, 1) ~= "/" then
        line = "/say " .. line
    end
    processTextCommand(line)
end

-- Enter sends the line and leaves the input; Escape drops it and leaves;
-- Tab completes the command word. Every other key is the edit box's.
function Chat_OnInputKey(window, keyWindow, codepoint, scancode, sysKeys)
    if scancode == CEGUI.Key.Return or scancode == CEGUI.Key.NumpadEnter then
        local line = ChatInput:getText()
        ChatInput:setText("")
        ChatInput:deactivate()
        Chat_Send(line)
        return true
    elseif scancode == CEGUI.Key.Escape then
        ChatInput:setText("")
        ChatInput:deactivate()
        return true
    elseif scancode == CEGUI.Key.Tab then
        local completed = processTextCompletion(ChatInput:getText())
        ChatInput:setText(completed)
        ChatInput:setCaretIndex(string.len(completed))
        return true
    end
    return false
end

-- "Events" holds the game events registered with the interface; without
-- the chat's one there is nothing to show, and the input line still works.
for event, handler in pairs({ MessageReceived = "Chat_OnMessageReceived", ChannelJoined = "Chat_OnChannelJoined",
                               ChannelLeft = "Chat_OnChannelLeft", TellSent = "Chat_OnTellSent" }) do
    if Events[event] ~= nil then
        ChatWindow:subscribe(Events[event], handler)
    end
end
-- A bare interface has no command handlers; the window works without.
if Commands.ClearChat ~= nil then
    pcall(ChatWindow.subscribe, ChatWindow, Commands.ClearChat, "Chat_OnClearChat")
end
ChatInput:subscribe("KeyDown", "Chat_OnInputKey")
