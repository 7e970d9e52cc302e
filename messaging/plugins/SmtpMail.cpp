// The mail transport plugin: one SMTP transfer through libcurl.
#include "messaging/MailTransport.h"

#include <QObject>

#include <curl/curl.h>
#include <cstring>
#include <mutex>

namespace quadrillo {

namespace {
struct Upload {
    QByteArray data;
    qsizetype position = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->position;
    const qsizetype n = qMin(room, left);
    memcpy(buffer, upload->data.constData() + upload->position, size_t(n));
    upload->position += n;
    return size_t(n);
}
} // namespace

class SmtpMailPlugin : public QObject, public MailTransport {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuadrilloMailTransport_iid)
    Q_INTERFACES(quadrillo::MailTransport)
public:
    QString send(const SmtpTransfer &transfer) override
    {
        static std::once_flag initialised;
        std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

        CURL *curl = curl_easy_init();
        if (!curl)
            return QStringLiteral("libcurl non disponibile");
        Upload upload{transfer.message};
        const QByteArray url = QStringLiteral("smtp://%1:%2").arg(transfer.host).arg(transfer.port).toLatin1();
        curl_slist *recipients = curl_slist_append(nullptr, transfer.envelope.constData());
        char errorBuffer[CURL_ERROR_SIZE] = {};

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));   // STARTTLS when offered
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, transfer.envelope.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(transfer.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(transfer.totalTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

        const CURLcode result = curl_easy_perform(curl);   // connects, sends, and always disconnects
        QString error;
        if (result != CURLE_OK)
            error = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
        return error;
    }
};

} // namespace quadrillo

#include "SmtpMail.moc"
