#include "platform/flash/GFxPlayer.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#include <algorithm>
#include <sstream>

namespace
{
    // A stage beyond this is no movie of ours.
    constexpr std::int32_t MaxStageSize = 8192;
    // A movie is a header and a few script lines; a larger file is none.
    constexpr std::size_t MaxMovieFileBytes = 1u << 20;
    constexpr std::size_t MaxScriptLines = 10000;
}

std::string GFxMovieView::GetVariable(const std::string& aName) const
{
    const auto found = mVariables.find(aName);
    return found != mVariables.end() ? found->second : std::string();
}

void GFxMovieView::SetVariable(const std::string& aName, const std::string& aValue, SetVarType aType)
{
    mVariables[aName] = aValue;
    mVariableTypes[aName] = aType;
}

GFxMovieView::SetVarType GFxMovieView::GetVariableType(const std::string& aName) const
{
    const auto found = mVariableTypes.find(aName);
    return found != mVariableTypes.end() ? found->second : SV_Normal;
}

void GFxMovieView::Invoke(const std::string& aMethod, const std::string& aArgument)
{
    // Bounded like the engine's call record: a movie invoked every frame
    // keeps the latest calls.
    if (mInvokes.size() >= GFxEngine::MaxRecordedCalls)
        mInvokes.erase(mInvokes.begin(), mInvokes.begin() + static_cast<std::ptrdiff_t>(GFxEngine::MaxRecordedCalls / 2));
    mInvokes.emplace_back(aMethod, aArgument);
    mEngine.Record("invoke " + mPath + " " + aMethod + " " + aArgument);
}

void GFxMovieView::Advance(float)
{
    if (!mEngine.mEnabled || mNextCommand >= mScript.size())
        return;
    const auto command = mScript[mNextCommand++];
    SendCommand(command.first, command.second);
}

void GFxMovieView::SendCommand(const std::string& aCommand, const std::string& aArgument)
{
    if (mEngine.mHandler != nullptr)
        mEngine.mHandler->Callback(this, aCommand.c_str(), aArgument.c_str());
}

GFxEngine::GFxEngine() = default;
GFxEngine::~GFxEngine() = default;

void GFxEngine::Record(std::string aCall)
{
    if (mCalls.size() >= MaxRecordedCalls)
        mCalls.erase(mCalls.begin(), mCalls.begin() + static_cast<std::ptrdiff_t>(MaxRecordedCalls / 2));
    mCalls.push_back(std::move(aCall));
}

void GFxEngine::Advance(float aDeltaSeconds)
{
    if (!mEnabled)
        return;
    Record("advance");
    // A command may close movies: walk a copy of the list.
    std::vector<GFxMovieView*> movies;
    for (const auto& movie : mMovies)
        movies.push_back(movie.get());
    for (GFxMovieView* movie : movies)
    {
        const bool open = std::any_of(mMovies.begin(), mMovies.end(), [movie](const auto& aOpen) { return aOpen.get() == movie; });
        if (open)
            movie->Advance(aDeltaSeconds);
    }
}

void GFxEngine::DrawMovie(GFxMovieView* aMovie, float aX, float aY, float aWidth, float aHeight)
{
    if (aMovie == nullptr || !mEnabled)
        return;
    std::ostringstream call;
    call << "draw " << aMovie->mPath << ' ' << aX << ' ' << aY << ' ' << aWidth << ' ' << aHeight;
    Record(call.str());
}

GFxMovieView* GFxEngine::OpenMovie(const std::string& aPath, bool, bool)
{
    std::string text;
    std::string reason;
    const EFileRead read = appReadBoundedFile(aPath, MaxMovieFileBytes, text, reason);
    std::istringstream file(text);
    std::string header;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (read != EFileRead::Read || !(file >> header >> width >> height) || header != "ARVMOVIE" || width <= 0 ||
        height <= 0 || width > MaxStageSize || height > MaxStageSize)
    {
        debugf("Warning", "Flash movie %s does not open (%s)", aPath.c_str(),
               read == EFileRead::Missing   ? "no such file"
               : read == EFileRead::Refused ? reason.c_str()
                                            : "not a movie");
        return nullptr;
    }
    std::unique_ptr<GFxMovieView> movie(new GFxMovieView(*this, aPath));
    movie->mViewport = {width, height};
    std::string line;
    std::getline(file, line);
    while (movie->mScript.size() < MaxScriptLines && std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::size_t space = line.find(' ');
        movie->mScript.emplace_back(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
    }
    Record("open " + aPath);
    mMovies.push_back(std::move(movie));
    return mMovies.back().get();
}

void GFxEngine::CloseMovie(GFxMovieView* aMovie)
{
    const auto found = std::find_if(mMovies.begin(), mMovies.end(), [aMovie](const auto& aOpen) { return aOpen.get() == aMovie; });
    if (found == mMovies.end())
        return;
    Record("close " + aMovie->mPath);
    mMovies.erase(found);
}

void GFxEngine::SetEnabled(bool aEnabled)
{
    mEnabled = aEnabled;
    Record(aEnabled ? "enabled 1" : "enabled 0");
}
