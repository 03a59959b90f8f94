// gSOAP declaration (read by soapcpp2, not by the C++ compiler) of the
// content service: its data types and its 21 operations, document/literal
// SOAP 1.1. Attributes and children are declared in the order they are
// written; "1" marks what the service schema requires.
#import "stlvector.h"

//gsoap unrpc schema namespace: http://localhost/UnRPC.wsdl
//gsoap unrpc schema elementForm: unqualified
//gsoap unrpc schema attributeForm: unqualified
//gsoap unrpc service name: UnRPC
//gsoap unrpc service style: document
//gsoap unrpc service encoding: literal
//gsoap unrpc service location: http://localhost/soap/Placebench/UnRPC.asmx


typedef wchar_t* xsd__string;

class unrpc__Point3D
{
  public:
    @float x 1;
    @float y 1;
    @float z 1;
    struct soap* soap;
};

class unrpc__SpecSelection
{
  public:
    @wchar_t* type 1;
    @ULONG64 id 1;
    struct soap* soap;
};

class unrpc__SpecSelectionList
{
  public:
    std::vector<unrpc__SpecSelection*> SpecSelection 0;
    struct soap* soap;
};

class unrpc__SpawnPointID
{
  public:
    @ULONG64 id 1;
    struct soap* soap;
};

class unrpc__SpawnPointNameID
{
  public:
    @ULONG64 id 1;
    @wchar_t* spawnSetName 1;
    struct soap* soap;
};

class unrpc__SpawnPoint
{
  public:
    @ULONG64 id 1;
    @wchar_t* spawnSetName 1;
    @wchar_t* spawnTableName 1;
    @float x 1;
    @float y 1;
    @float z 1;
    @float orientation 1;
    @bool checkedOut 1;
    struct soap* soap;
};

class unrpc__SpawnPointCreateData
{
  public:
    @wchar_t* spawnSetName 1;
    @wchar_t* spawnTableName 1;
    @float x 1;
    @float y 1;
    @float z 1;
    @float orientation 1;
    struct soap* soap;
};

class unrpc__SpawnPointPoint
{
  public:
    struct soap* soap;
};

class unrpc__SpawnPointIds
{
  public:
    std::vector<unrpc__SpawnPointID*> spawnPoint 0;
    struct soap* soap;
};

class unrpc__SpawnPointNameIds
{
  public:
    std::vector<unrpc__SpawnPointNameID*> spawnPoint 0;
    struct soap* soap;
};

class unrpc__SpawnPoints
{
  public:
    std::vector<unrpc__SpawnPoint*> spawnPoint 0;
    struct soap* soap;
};

class unrpc__SpawnPointCreates
{
  public:
    std::vector<unrpc__SpawnPointCreateData*> spawnPoint 0;
    struct soap* soap;
};

class unrpc__PointSetPoint
{
  public:
    ULONG64 id 1:1;
    ULONG64 systemid 1:1;
    unrpc__Point3D* location 1:1;
    unrpc__Point3D* orientation 1:1;
    wchar_t* annotation 1:1;
    struct soap* soap;
};

class unrpc__PointSet
{
  public:
    std::vector<unrpc__PointSetPoint*> point 0;
    @bool readOnly 1;
    @ULONG64 id 1;
    @wchar_t* name 1;
    @wchar_t* type 1;
    @wchar_t* worldName 1;
    struct soap* soap;
};

class unrpc__PointSet2
{
  public:
    std::vector<unrpc__PointSetPoint*> point 0;
    @bool readOnly 1;
    @ULONG64 id 1;
    @wchar_t* name 1;
    @wchar_t* type 1;
    @wchar_t* worldName 1;
    @float* height 0;
    @float* radius 0;
    @wchar_t* shape 1;
    struct soap* soap;
};

class unrpc__PointSetCreateData2
{
  public:
    @float* height 0;
    @float* radius 0;
    @wchar_t* shape 1;
    struct soap* soap;
};

class unrpc__PointSetList
{
  public:
    std::vector<unrpc__PointSet*> pointSet 0;
    struct soap* soap;
};

class unrpc__PointSetList2
{
  public:
    std::vector<unrpc__PointSet2*> pointSet2 0;
    struct soap* soap;
};

class unrpc__PointSetSelection
{
  public:
    @bool valid 1;
    @ULONG64 pointSetId 1;
    @int index 1;
    struct soap* soap;
};

class unrpc__ArrayOfIntegers
{
  public:
    std::vector<int> integerSet 0;
    struct soap* soap;
};

class unrpc__ArrayOfString
{
  public:
    std::vector<wchar_t*> stringSet 0;
    struct soap* soap;
};

// Responses; the request records are the operations' parameters.
struct unrpc__GetCurrentlySelectedResponse { unrpc__SpecSelectionList* specSelection 0; };
struct unrpc__SetCurrentlySelectedResponse { };
struct unrpc__SpawnPointCheckoutResponse { };
struct unrpc__SpawnPointDeleteResponse { };
struct unrpc__SpawnPointSaveResponse { };
struct unrpc__SpawnPointCreateResponse { unrpc__SpawnPointIds* spawnPoints 0; };
struct unrpc__SpawnPointGetResponse { unrpc__SpawnPoints* spawnPoints 0; };
struct unrpc__PointSetGetResponse { unrpc__PointSetList* pointSets 0; };
struct unrpc__PointSetGet2Response { unrpc__PointSetList2* pointSets 0; };
struct unrpc__PointSetDeleteResponse { };
struct unrpc__PointSetCreateResponse { unrpc__PointSet* pointSet 0; };
struct unrpc__PointSetCreate2Response { unrpc__PointSet2* pointSet2 0; };
struct unrpc__PointSetCommitResponse { };
struct unrpc__PointSetCommit2Response { };
struct unrpc__PointSetCheckoutResponse { };
struct unrpc__PointSetBrowseResponse { };
struct unrpc__PointSetBrowseToPointResponse { };
struct unrpc__PointSetGetSelectionResponse { unrpc__PointSetSelection* selection 0; };
struct unrpc__AvatarSetCreateResponse { int responseCode 1; };
struct unrpc__AvatarSetGetResponse { unrpc__ArrayOfString* avatarSetNames 0; };
struct unrpc__AvatarSetGetDetailResponse
{
    bool setExists 1;
    unrpc__ArrayOfIntegers* colors 0;
    wchar_t* bodySetName 0;
    unrpc__ArrayOfString* bodyComponentNames 0;
};

//gsoap unrpc service method-action: GetCurrentlySelected "GetCurrentlySelected"
int unrpc__GetCurrentlySelected(struct unrpc__GetCurrentlySelectedResponse& aResponse);
//gsoap unrpc service method-action: SetCurrentlySelected "SetCurrentlySelected"
int unrpc__SetCurrentlySelected(ULONG64 specId, wchar_t* specIdType, wchar_t* specResolveType, struct unrpc__SetCurrentlySelectedResponse& aResponse);
//gsoap unrpc service method-action: SpawnPointCheckout "SpawnPointCheckout"
int unrpc__SpawnPointCheckout(unrpc__SpawnPointNameIds* spawnPoints, struct unrpc__SpawnPointCheckoutResponse& aResponse);
//gsoap unrpc service method-action: SpawnPointDelete "SpawnPointDelete"
int unrpc__SpawnPointDelete(unrpc__SpawnPointIds* spawnPoints, struct unrpc__SpawnPointDeleteResponse& aResponse);
//gsoap unrpc service method-action: SpawnPointSave "SpawnPointSave"
int unrpc__SpawnPointSave(unrpc__SpawnPoints* spawnPoints, struct unrpc__SpawnPointSaveResponse& aResponse);
//gsoap unrpc service method-action: SpawnPointCreate "SpawnPointCreate"
int unrpc__SpawnPointCreate(unrpc__SpawnPointCreates* spawnPoints, struct unrpc__SpawnPointCreateResponse& aResponse);
//gsoap unrpc service method-action: SpawnPointGet "SpawnPointGet"
int unrpc__SpawnPointGet(wchar_t* worldName, unrpc__Point3D* mins, unrpc__Point3D* maxs, struct unrpc__SpawnPointGetResponse& aResponse);
//gsoap unrpc service method-action: PointSetGet "PointSetGet"
int unrpc__PointSetGet(wchar_t* worldName, unrpc__Point3D* mins, unrpc__Point3D* maxs, struct unrpc__PointSetGetResponse& aResponse);
//gsoap unrpc service method-action: PointSetGet2 "PointSetGet2"
int unrpc__PointSetGet2(wchar_t* worldName, unrpc__Point3D* mins, unrpc__Point3D* maxs, struct unrpc__PointSetGet2Response& aResponse);
//gsoap unrpc service method-action: PointSetDelete "PointSetDelete"
int unrpc__PointSetDelete(ULONG64 pointSetId, struct unrpc__PointSetDeleteResponse& aResponse);
//gsoap unrpc service method-action: PointSetCreate "PointSetCreate"
int unrpc__PointSetCreate(wchar_t* name, wchar_t* type, wchar_t* worldName, struct unrpc__PointSetCreateResponse& aResponse);
//gsoap unrpc service method-action: PointSetCreate2 "PointSetCreate2"
int unrpc__PointSetCreate2(wchar_t* name, wchar_t* type, wchar_t* worldName, unrpc__PointSetCreateData2* ps2Data, struct unrpc__PointSetCreate2Response& aResponse);
//gsoap unrpc service method-action: PointSetCommit "PointSetCommit"
int unrpc__PointSetCommit(unrpc__PointSet* pointSet, struct unrpc__PointSetCommitResponse& aResponse);
//gsoap unrpc service method-action: PointSetCommit2 "PointSetCommit2"
int unrpc__PointSetCommit2(unrpc__PointSet2* pointSet2, struct unrpc__PointSetCommit2Response& aResponse);
//gsoap unrpc service method-action: PointSetCheckout "PointSetCheckout"
int unrpc__PointSetCheckout(ULONG64 pointSetId, struct unrpc__PointSetCheckoutResponse& aResponse);
//gsoap unrpc service method-action: PointSetBrowse "PointSetBrowse"
int unrpc__PointSetBrowse(ULONG64 pointSetId, struct unrpc__PointSetBrowseResponse& aResponse);
//gsoap unrpc service method-action: PointSetBrowseToPoint "PointSetBrowseToPoint"
int unrpc__PointSetBrowseToPoint(ULONG64 pointSetId, int pointIndex, struct unrpc__PointSetBrowseToPointResponse& aResponse);
//gsoap unrpc service method-action: PointSetGetSelection "PointSetGetSelection"
int unrpc__PointSetGetSelection(struct unrpc__PointSetGetSelectionResponse& aResponse);
//gsoap unrpc service method-action: AvatarSetCreate "AvatarSetCreate"
int unrpc__AvatarSetCreate(wchar_t* avatarSetName, unrpc__ArrayOfIntegers* colors, wchar_t* bodySetName, unrpc__ArrayOfString* bodyComponents, struct unrpc__AvatarSetCreateResponse& aResponse);
//gsoap unrpc service method-action: AvatarSetGet "AvatarSetGet"
int unrpc__AvatarSetGet(struct unrpc__AvatarSetGetResponse& aResponse);
//gsoap unrpc service method-action: AvatarSetGetDetail "AvatarSetGetDetail"
int unrpc__AvatarSetGetDetail(wchar_t* setName, struct unrpc__AvatarSetGetDetailResponse& aResponse);
