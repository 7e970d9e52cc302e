/*
 * Proves to the database server that the user knows a section's password, without sending the
 * password, and makes, stores and writes out new ones. openChallenge fetches a nonce and hash
 * parameters, answerChallenge computes the proof without touching the database, and sendAnswer
 * submits it and reads the verdict. unlock runs these steps in a row on the calling thread, while
 * SectionPasswordCheck spreads them over the event loop, a timer and a pool thread. The values
 * pass through MySQL user variables, which belong to one session, so a challenge and its answer
 * must use the same connection.
 */
#include "data/SectionPasswords.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/ModServ.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <sodium.h>

namespace quadrillo {

namespace {
// libsodium's parameters for interactive use; the verifier records them, so
// rows made with other values keep working.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// What a challenge may ask of this machine at most.
constexpr unsigned long long MaxOpsLimit = 20;
// 1 GiB. answerChallenge compares against it before hashing, so the parameters of a row cannot
// make this machine allocate more.
constexpr size_t MaxMemLimit = size_t(1) << 30;
// Both the length of the Argon2id output and the exact nonce length that answerChallenge accepts.
constexpr int KeyBytes = 32;
// Tries of a challenge that asks to wait (another desk may be failing too).
constexpr int MaxWaits = 3;
// Caps one pause; with three waits and the 20 ms added to each, a blocking unlock sleeps at most 3
// x 5020 = 15060 ms.
constexpr qint64 MaxWaitMs = 5000;

void ensureSodium()
{
    // A static local is initialised once even when threads race here, so the pool thread may call
    // this too. sodium_init gives 0 the first time and 1 when already done, hence the test for >=
    // 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("Libreria crittografica non disponibile"));
}

// A key or a password's bytes, wiped when it goes.
struct Secret {
    QByteArray bytes;
    explicit Secret(QByteArray b = {}) : bytes(std::move(b)) {}
    // Copying is off because QByteArray shares its buffer: data() in the destructor would detach
    // from a second holder and wipe only the duplicate. For the same reason, construct a Secret
    // from a temporary.
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    ~Secret()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

const unsigned char *u(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// Uses the multi-part calls because they take a key of any length: an MD5 row gives 16 bytes here,
// Argon2id gives 32, and the one-shot call expects exactly 32.
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message)
{
    crypto_auth_hmacsha256_state state;
    QByteArray mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_init(&state, u(key), size_t(key.size()));
    crypto_auth_hmacsha256_update(&state, u(message), quint64(message.size()));
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(mac.data()));
    // The state is derived from the key, so it is wiped as well.
    sodium_memzero(&state, sizeof state);
    return mac;
}

QByteArray sha256(const QByteArray &bytes)
{
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()), u(bytes), quint64(bytes.size()));
    return out;
}

// `b` must be at least as long as `a`; both callers pass two 32-byte values. Applying the same
// mask again restores the input: 0x5A ^ 0x0F = 0x55, and 0x55 ^ 0x0F = 0x5A.
QByteArray xorBytes(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(a.size(), '\0');
    for (int i = 0; i < a.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

// The salt must hold crypto_pwhash_SALTBYTES bytes, since libsodium is not told its length. A
// check must pass the limits from the challenge, because other limits give another key; only a new
// verifier uses the constants above.
QByteArray argon2id(const QString &password, const QByteArray &salt, unsigned long long ops, size_t mem)
{
    const Secret bytes(password.toUtf8());
    QByteArray out(KeyBytes, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), quint64(out.size()), bytes.bytes.constData(),
                      quint64(bytes.bytes.size()), u(salt), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral("Memoria insufficiente per verificare la password"));
    return out;
}

bool isLatin1(const QString &text)
{
    // Each QChar is a UTF-16 unit; a character beyond the basic plane arrives as two surrogates,
    // both above 0xFF, and so fails. An empty text passes.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray legacySalted(const QString &password)
{
    // "è" (U+00E8) is hashed as the single byte E8, "€" (U+20AC) as the UTF-8 bytes E2 82 AC.
    // toLatin1 alone would turn all characters outside Latin-1 into the same substitute, giving
    // different passwords one digest.
    const Secret bytes(isLatin1(password) ? password.toLatin1() : password.toUtf8());
    return QCryptographicHash::hash(bytes.bytes, QCryptographicHash::Md5);
}

// From here on MD5 and Argon2id rows share the same computation. Changing the label would make the
// existing verifiers stop matching.
QByteArray clientKey(const QByteArray &salted)
{
    return hmacSha256(salted, QByteArrayLiteral("Client Key"));
}

// A new verifier: its salt and the key the server stores.
struct NewVerifier {
    QByteArray salt;
    QByteArray stored;
};

// Draws a fresh salt each time, so one password gives a different verifier on every call. The two
// intermediate keys are wiped on return. ensureSodium() must have run before.
NewVerifier newVerifier(const QString &password)
{
    NewVerifier v;
    v.salt = QByteArray(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(v.salt.data(), size_t(v.salt.size()));
    const Secret salted(argon2id(password, v.salt, OpsLimit, MemLimit));
    const Secret client(clientKey(salted.bytes));
    v.stored = sha256(client.bytes);
    return v;
}

QString parameters()
{
    return QStringLiteral("%1$%2").arg(OpsLimit).arg(quint64(MemLimit));
}

// `kind` decides what follows: "wait" asks for a pause, "md5" and "argon2id" can be answered. A
// default-made one has an empty kind, which answerChallenge turns down.
struct Challenge {
    QString kind;
    unsigned long long ops = 0;
    size_t mem = 0;
    QByteArray salt;
    QByteArray nonce;
    qint64 waitMs = 0;
};

Challenge openChallenge(Connection &connection, const QString &code)
{
    // The code is bound into a session variable first, so the CALL is a constant text; the SELECT
    // then reads the results back from session variables.
    connection.exec(QStringLiteral("SET @quadrillo_section = :app"), {{QStringLiteral("app"), code}});
    connection.execText(QStringLiteral(
        "CALL section_password_challenge(@quadrillo_section, @quadrillo_kind, @quadrillo_ops, @quadrillo_mem, "
        "@quadrillo_salt, @quadrillo_nonce, @quadrillo_wait)"));
    QSqlQuery answer = connection.execText(QStringLiteral(
        "SELECT @quadrillo_kind, @quadrillo_ops, @quadrillo_mem, @quadrillo_salt, @quadrillo_nonce, @quadrillo_wait"));
    Challenge c;
    if (!answer.next())
        return c;
    c.kind = answer.value(0).toString();
    c.ops = answer.value(1).toULongLong();
    c.mem = size_t(answer.value(2).toULongLong());
    // fromHex skips characters that are not hex digits instead of failing, so a damaged value
    // shows up only as a wrong length, which answerChallenge tests.
    c.salt = QByteArray::fromHex(answer.value(3).toString().toLatin1());
    c.nonce = QByteArray::fromHex(answer.value(4).toString().toLatin1());
    c.waitMs = answer.value(5).toLongLong();
    return c;
}

// The answer to a challenge: the proof and, for a change or an old MD5 row,
// the new verifier masked for the server. Not `usable` when the challenge
// cannot be answered (no single row, a wait not over, parameters out of
// bounds). Pure computation: any thread may make it.
struct ChallengeAnswer {
    bool usable = false;
    QString proof;
    QString change;
};

ChallengeAnswer answerChallenge(const Challenge &challenge, const QString &password, const QString &code,
                                const QString *replacement)
{
    ensureSodium();
    ChallengeAnswer answer;
    const bool legacy = challenge.kind == QLatin1String("md5");
    if (!legacy && challenge.kind != QLatin1String("argon2id"))
        return answer;
    if (challenge.nonce.size() != KeyBytes)
        return answer;
    // Tested before the slow hash runs. An MD5 row skips this because neither a salt nor limits
    // enter its digest.
    if (!legacy && (challenge.salt.size() != crypto_pwhash_SALTBYTES || challenge.ops < crypto_pwhash_OPSLIMIT_MIN
                    || challenge.ops > MaxOpsLimit || challenge.mem < crypto_pwhash_MEMLIMIT_MIN
                    || challenge.mem > MaxMemLimit))
        return answer;

    const Secret salted(legacy ? legacySalted(password)
                               : argon2id(password, challenge.salt, challenge.ops, challenge.mem));
    const Secret client(clientKey(salted.bytes));
    const QByteArray stored = sha256(client.bytes);
    // The section code follows the nonce in the signed message, so a proof made for one section
    // does not fit another, even when both share a password.
    answer.proof = QString::fromLatin1(xorBytes(client.bytes, hmacSha256(stored, challenge.nonce + code.toUtf8())).toHex());
    // An MD5 row without a replacement gets a new verifier for the same typed password, so even a
    // plain check carries the upgrade. A change on an Argon2id row costs two slow hashes, one for
    // each password.
    if (replacement || legacy) {
        const NewVerifier next = newVerifier(replacement ? *replacement : password);
        const QByteArray mask = hmacSha256(client.bytes, QByteArrayLiteral("Quadrillo change") + challenge.nonce);
        // Same layout as sectionVerifier, but without the leading "argon2id$" and with the key
        // masked: ops$mem$salt$masked key.
        answer.change = parameters() + u'$' + QString::fromLatin1(next.salt.toHex()) + u'$'
                        + QString::fromLatin1(xorBytes(next.stored, mask).toHex());
    }
    answer.usable = true;
    return answer;
}

// Sends the answer on the session that took the challenge; true when the
// server granted.
bool sendAnswer(Connection &connection, const QString &code, const ChallengeAnswer &answer)
{
    connection.exec(QStringLiteral("SET @quadrillo_section = :app, @quadrillo_proof = :proof, @quadrillo_change = :change"),
                    {{QStringLiteral("app"), code},
                     {QStringLiteral("proof"), answer.proof},
                     {QStringLiteral("change"), answer.change}});
    connection.execText(QStringLiteral("CALL section_password_unlock(@quadrillo_section, @quadrillo_proof, "
                                       "@quadrillo_change, @quadrillo_granted)"));
    QSqlQuery granted = connection.execText(QStringLiteral("SELECT @quadrillo_granted"));
    // A missing row or a NULL verdict, which converts to 0, counts as refused.
    return granted.next() && granted.value(0).toInt() == 1;
}

qint64 pauseBeforeNextTry(const Challenge &challenge)
{
    // Clamps to 1..5000 ms and adds 20 ms so the retry falls just after the time asked: 3000 gives
    // 3020, 0 gives 21, 9000 gives 5020.
    return qBound<qint64>(1, challenge.waitMs, MaxWaitMs) + 20;
}

// One unlock of the section with `password`, waiting here as long as the
// server asks; on success, when `replacement` is given (a change, or an old
// MD5 row), it becomes the section's password.
bool unlock(Connection &connection, const QString &password, const QString &code, const QString *replacement)
{
    ensureSodium();
    Challenge challenge = openChallenge(connection, code);
    // A "wait" reply cannot be answered, so each pause is followed by a new challenge. If the
    // server still says "wait" after three pauses, answerChallenge finds the kind unusable and the
    // result is false.
    for (int waits = 0; challenge.kind == QLatin1String("wait") && waits < MaxWaits; ++waits) {
        QThread::msleep(quint64(pauseBeforeNextTry(challenge)));
        challenge = openChallenge(connection, code);
    }
    const ChallengeAnswer answer = answerChallenge(challenge, password, code, replacement);
    return answer.usable && sendAnswer(connection, code, answer);
}

// QSqlQuery reports a failure only through its return value; this turns it into a DbError with the
// server's text, the statement and the native error number.
void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DbError(query.lastError().text(), sql, false, query.lastError().nativeErrorCode().toInt());
}
} // namespace

QString sectionDigest(const QString &password)
{
    return QString::fromLatin1(legacySalted(password).toHex());
}

QString sectionVerifier(const QString &password)
{
    ensureSodium();
    const NewVerifier v = newVerifier(password);
    // The 16-byte salt takes 32 hex digits and the 32-byte key 64.
    return QStringLiteral("argon2id$") + parameters() + u'$' + QString::fromLatin1(v.salt.toHex()) + u'$'
           + QString::fromLatin1(v.stored.toHex());
}

QStringList sectionCodes()
{
    // Tied to sectionTitles() by position: an entry added, removed or moved here needs the same
    // change there, or SectionCode pairs a title with the wrong code.
    return {QStringLiteral("GESTVOL"), QStringLiteral("ELSERV"), QStringLiteral("ADMIN"), QStringLiteral("SOCI")};
}

QStringList sectionTitles()
{
    return {QStringLiteral("Gestione Personale"), QStringLiteral("Elenco Servizi"),
            QStringLiteral("Configurazioni e Manutenzione"), QStringLiteral("Esportazione Soci")};
}

QString SectionCode(const QString &title)
{
    // The match is exact, case included: "Elenco Servizi" is at index 1 and gives "ELSERV".
    const int index = sectionTitles().indexOf(title);
    return index < 0 ? QString() : sectionCodes().at(index);
}

bool CheckSectionPassword(Connection &connection, const QString &password, const QString &code)
{
    return unlock(connection, password, code, nullptr);
}

bool ChangeSectionPassword(Connection &connection, const QString &current, const QString &password,
                           const QString &code)
{
    // The second unlock takes a new challenge and tests the new password against the row as it now
    // stands; it is skipped when the first one fails.
    return unlock(connection, current, code, &password) && unlock(connection, password, code, nullptr);
}

void storeSectionPassword(QSqlDatabase db, const QString &section, const QString &password)
{
    // The verifier waits in a session variable between statements, so all of them must run on this
    // one open connection.
    QSqlQuery set(db);
    set.prepare(QStringLiteral("SET @quadrillo_section = :app, @quadrillo_verifier = :verifier"));
    set.bindValue(QStringLiteral(":app"), section);
    set.bindValue(QStringLiteral(":verifier"), sectionVerifier(password));
    if (!set.exec())
        throw DbError(set.lastError().text(), set.lastQuery());
    QSqlQuery call(db);
    run(call, QStringLiteral("CALL section_password_set(@quadrillo_section, @quadrillo_verifier)"));
    // Session variables last as long as the connection, so the verifier is cleared once the call
    // has succeeded.
    run(call, QStringLiteral("SET @quadrillo_verifier = NULL"));
}

QString randomSectionPassword()
{
    // Leaves out l, o, I, O, 0 and 1, which makes 56 characters. sizeof also counts the
    // terminating zero, hence the - 1 below: bounded(56) yields 0 to 55.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

QList<SectionPassword> setSectionPasswords(QSqlDatabase db, const QHash<QString, QString> &given)
{
    QList<SectionPassword> set;
    for (const QString &code : sectionCodes()) {
        // An empty password counts as not given and is replaced by a random one. Keys of `given`
        // that are not section codes are ignored.
        const QString password = given.value(code).isEmpty() ? randomSectionPassword() : given.value(code);
        storeSectionPassword(db, code, password);
        set.append({code, password});
    }
    return set;
}

void writeSectionPasswordsFile(const QString &path, const QString &catalog, const QList<SectionPassword> &passwords)
{
    constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // The permissions passed to open() apply only to a file it creates, so an existing one is
    // narrowed here, before a password is written.
    if (file.exists() && !file.setPermissions(OwnerOnly))
        throw Error(file.errorString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, OwnerOnly))
        throw Error(file.errorString());
    QByteArray text = "# Password delle sezioni protette di " + catalog.toUtf8() + '\n';
    for (const SectionPassword &p : passwords)
        text += p.code.toUtf8() + '=' + p.password.toUtf8() + '\n';
    // write() may only fill the buffer, so an error such as a full disk can first appear at
    // flush().
    if (file.write(text) != text.size() || !file.flush())
        throw Error(file.errorString());
}

// ---------------------------------------------------------------- checking without blocking

SectionPasswordCheck::SectionPasswordCheck(Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    // Each "wait" reply arms exactly one retry; a repeating timer would ask for new challenges
    // while a hash is under way.
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SectionPasswordCheck::askChallenge);
}

SectionPasswordCheck::~SectionPasswordCheck()
{
    cancel();
}

bool SectionPasswordCheck::start(const QString &password, const QString &code)
{
    if (m_running)
        return false;
    m_running = true;
    m_password = password;
    m_code = code;
    m_replacement.reset();
    m_waits = 0;
    m_error = nullptr;
    // Marks this check: after start (1), cancel (2) and start (3), a queued call or hash result
    // carrying 1 no longer matches and is dropped.
    const quint64 run = ++m_run;
    // Queued, so the first statement runs from the event loop, after start() has returned.
    QMetaObject::invokeMethod(
        this, [this, run] { if (run == m_run) askChallenge(); }, Qt::QueuedConnection);
    return true;
}

bool SectionPasswordCheck::startChange(const QString &password, const QString &code, const QString &replacement)
{
    if (!start(password, code))
        return false;
    // Must follow start(), which resets it; the queued askChallenge has not run yet, so it will
    // see the value.
    m_replacement = replacement;
    return true;
}

void SectionPasswordCheck::forgetPasswords()
{
    m_password.fill(u'\0');
    m_password.clear();
    if (m_replacement)
        m_replacement->fill(u'\0');
    m_replacement.reset();
}

// May be called with no check running. The new run number disowns a queued start or a pending
// hash, and stopping the timer drops a pause; an earlier error stays readable until the next
// start().
void SectionPasswordCheck::cancel()
{
    ++m_run;
    m_pause.stop();
    m_running = false;
    forgetPasswords();
}

void SectionPasswordCheck::askChallenge()
{
    if (!m_running)
        return;
    Challenge challenge;
    try {
        ensureSodium();
        challenge = openChallenge(m_connection, m_code);
    } catch (...) {
        // This runs from the event loop, where no caller could catch the exception, so it is kept
        // for error() and reported as Failed.
        m_error = std::current_exception();
        end(Outcome::Failed);
        return;
    }
    if (challenge.kind == QLatin1String("wait") && m_waits < MaxWaits) {
        ++m_waits;
        // Armed before the signal, so a slot that calls cancel() from waiting() still stops it.
        m_pause.start(int(pauseBeforeNextTry(challenge)));
        emit waiting(challenge.waitMs);
        return;
    }
    // The slow hash away from this thread; the task holds copies only, so a
    // check dropped meanwhile (or its owner gone) leaves it nothing to touch.
    const quint64 run = m_run;
    // The shared_ptr keeps the promise alive until the task ends and lets the lambda be copied,
    // although QPromise itself can only be moved.
    auto promise = std::make_shared<QPromise<ChallengeAnswer>>();
    QFuture<ChallengeAnswer> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, challenge, password = m_password, code = m_code,
                                          replacement = m_replacement] {
        try {
            promise->addResult(answerChallenge(challenge, password, code, replacement ? &*replacement : nullptr));
        } catch (...) {
            // Carries an error such as too little memory to the watcher, whose result() throws it
            // again on this object's thread.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    auto *watcher = new QFutureWatcher<ChallengeAnswer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        // A check cancelled or restarted during the hash has another number, so its old answer is
        // never sent.
        if (run != m_run || !m_running)
            return;
        try {
            const ChallengeAnswer answer = watcher->result();
            end(answer.usable && sendAnswer(m_connection, m_code, answer) ? Outcome::Granted : Outcome::Refused);
        } catch (...) {
            m_error = std::current_exception();
            end(Outcome::Failed);
        }
    });
    // Set after connecting, so that a hash already finished is still reported.
    watcher->setFuture(future);
}

void SectionPasswordCheck::end(Outcome outcome)
{
    // The state is cleared before the signal, so a slot on finished() can start the next check at
    // once.
    m_running = false;
    forgetPasswords();
    emit finished(outcome);
}

} // namespace quadrillo
