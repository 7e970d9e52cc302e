-- Brings a quadrillo_5 made by an earlier creation script to the section
-- passwords of this version: room for the Argon2id verifiers and the count of
-- wrong tries in `password`, the challenges' table, the routines through which
-- the desk checks and changes a password, and the server's stamp of the
-- writing account on the history of corrections. The MD5 digests already
-- stored keep working: each is replaced by a verifier at its first right
-- unlock. Run it once with an administrator's account (it becomes the
-- routines' definer), with the database client, then give each desk's
-- account its rights again (it must lose the rights on the whole database):
--   mariadb --defaults-extra-file=ADMIN.cnf quadrillo_5 < data/schema/upgrade-secrets.sql
--   mariadb --defaults-extra-file=ADMIN.cnf -e "CALL quadrillo_5.grant_desk_account('quadrillo', '%')"
-- Run again, it changes nothing. The routines are those of database.sql.
DELIMITER //
CREATE PROCEDURE upgrade_secrets_layout()
MODIFIES SQL DATA
BEGIN
  ALTER TABLE password MODIFY password VARCHAR(255) NOT NULL;
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'password' AND column_name = 'failures') THEN
    ALTER TABLE password ADD failures INT NOT NULL DEFAULT 0, ADD retry_after DATETIME(3) NULL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'service_history' AND column_name = 'db_account') THEN
    ALTER TABLE service_history ADD db_account VARCHAR(80) NULL AFTER os_user,
      ADD db_host VARCHAR(255) NULL AFTER db_account;
  END IF;
END//
CALL upgrade_secrets_layout()//
DROP PROCEDURE upgrade_secrets_layout//
CREATE TABLE IF NOT EXISTS password_challenge (
  session_id BIGINT UNSIGNED NOT NULL,
  app VARCHAR(10) NOT NULL,
  nonce BINARY(32) NOT NULL,
  issued DATETIME(3) NOT NULL,
  PRIMARY KEY (session_id, app)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4//
DROP PROCEDURE IF EXISTS section_password_xor//
CREATE PROCEDURE section_password_xor(IN p_a VARBINARY(64), IN p_b VARBINARY(64), OUT p_out VARBINARY(64))
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE i INT DEFAULT 1;
  SET p_out = X'';
  WHILE i <= LENGTH(p_a) DO
    SET p_out = CONCAT(p_out, UNHEX(LPAD(HEX(CAST(CONV(HEX(SUBSTRING(p_a, i, 8)), 16, 10) AS UNSIGNED)
                                             ^ CAST(CONV(HEX(SUBSTRING(p_b, i, 8)), 16, 10) AS UNSIGNED)), 16, '0')));
    SET i = i + 8;
  END WHILE;
END//
DROP PROCEDURE IF EXISTS section_password_hmac//
CREATE PROCEDURE section_password_hmac(IN p_key VARBINARY(64), IN p_message VARBINARY(255), OUT p_mac VARBINARY(32))
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE v_key VARBINARY(64) DEFAULT RPAD(p_key, 64, X'00');
  DECLARE v_inner VARBINARY(64);
  DECLARE v_outer VARBINARY(64);
  CALL section_password_xor(v_key, REPEAT(X'36', 64), v_inner);
  CALL section_password_xor(v_key, REPEAT(X'5C', 64), v_outer);
  SET p_mac = UNHEX(SHA2(CONCAT(v_outer, UNHEX(SHA2(CONCAT(v_inner, p_message), 256))), 256));
END//
DROP PROCEDURE IF EXISTS section_password_challenge//
CREATE PROCEDURE section_password_challenge(IN p_app VARCHAR(10), OUT p_kind VARCHAR(10), OUT p_opslimit BIGINT,
                                            OUT p_memlimit BIGINT, OUT p_salt VARCHAR(32), OUT p_nonce VARCHAR(64),
                                            OUT p_wait_ms BIGINT)
MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_rows INT;
  DECLARE v_verifier VARCHAR(255);
  DECLARE v_nonce BINARY(32) DEFAULT RANDOM_BYTES(32);
  SET p_kind = 'none', p_opslimit = 0, p_memlimit = 0, p_salt = '', p_nonce = '';
  SELECT COUNT(*), MAX(password), GREATEST(0, COALESCE(MAX(TIMESTAMPDIFF(MICROSECOND, NOW(3), retry_after)), 0)) DIV 1000
    INTO v_rows, v_verifier, p_wait_ms FROM password WHERE app = p_app;
  DELETE FROM password_challenge WHERE issued < NOW(3) - INTERVAL 1 MINUTE;
  IF v_rows = 1 AND (v_verifier REGEXP '^[0-9a-f]{32}$'
                     OR v_verifier REGEXP '^argon2id\\$[0-9]{1,2}\\$[0-9]{4,10}\\$[0-9a-f]{32}\\$[0-9a-f]{64}$') THEN
    IF p_wait_ms > 0 THEN
      SET p_kind = 'wait';
    ELSE
      REPLACE INTO password_challenge (session_id, app, nonce, issued) VALUES (CONNECTION_ID(), p_app, v_nonce, NOW(3));
      SET p_nonce = LOWER(HEX(v_nonce));
      IF v_verifier REGEXP '^[0-9a-f]{32}$' THEN
        SET p_kind = 'md5';
      ELSE
        SET p_kind = 'argon2id',
            p_opslimit = CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(v_verifier, '$', 2), '$', -1) AS UNSIGNED),
            p_memlimit = CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(v_verifier, '$', 3), '$', -1) AS UNSIGNED),
            p_salt = LOWER(SUBSTRING_INDEX(SUBSTRING_INDEX(v_verifier, '$', 4), '$', -1));
      END IF;
    END IF;
  ELSE
    SET p_wait_ms = 0;
  END IF;
END//
DROP PROCEDURE IF EXISTS section_password_unlock//
CREATE PROCEDURE section_password_unlock(IN p_app VARCHAR(10), IN p_proof VARCHAR(64), IN p_change VARCHAR(255),
                                         OUT p_granted INT)
MODIFIES SQL DATA SQL SECURITY DEFINER
body: BEGIN
  DECLARE v_nonce BINARY(32);
  DECLARE v_rows INT;
  DECLARE v_id INT;
  DECLARE v_verifier VARCHAR(255);
  DECLARE v_locked INT;
  DECLARE v_failures INT;
  DECLARE v_stored VARBINARY(64);
  DECLARE v_client VARBINARY(64);
  DECLARE v_signature VARBINARY(64);
  DECLARE v_mask VARBINARY(64);
  DECLARE v_new VARBINARY(64);
  SET p_granted = 0;
  SELECT MAX(nonce) INTO v_nonce FROM password_challenge
    WHERE session_id = CONNECTION_ID() AND app = p_app AND issued >= NOW(3) - INTERVAL 1 MINUTE;
  DELETE FROM password_challenge WHERE session_id = CONNECTION_ID() AND app = p_app;
  SELECT COUNT(*), MAX(id), MAX(password), MAX(COALESCE(retry_after > NOW(3), 0)), MAX(failures)
    INTO v_rows, v_id, v_verifier, v_locked, v_failures FROM password WHERE app = p_app FOR UPDATE;
  IF v_rows <> 1 OR v_locked THEN
    LEAVE body;
  END IF;
  IF v_nonce IS NOT NULL AND p_proof REGEXP '^[0-9a-f]{64}$' THEN
    IF v_verifier REGEXP '^[0-9a-f]{32}$' THEN
      CALL section_password_hmac(UNHEX(v_verifier), 'Client Key', v_client);
      SET v_stored = UNHEX(SHA2(v_client, 256));
    ELSEIF v_verifier REGEXP '^argon2id\\$[0-9]{1,2}\\$[0-9]{4,10}\\$[0-9a-f]{32}\\$[0-9a-f]{64}$' THEN
      SET v_stored = UNHEX(SUBSTRING_INDEX(v_verifier, '$', -1));
    END IF;
  END IF;
  IF v_stored IS NOT NULL THEN
    CALL section_password_hmac(v_stored, CONCAT(v_nonce, p_app), v_signature);
    CALL section_password_xor(UNHEX(p_proof), v_signature, v_client);
    IF UNHEX(SHA2(v_client, 256)) = v_stored THEN
      SET p_granted = 1;
    END IF;
  END IF;
  IF p_granted = 0 THEN
    SET v_failures = v_failures + 1;
    UPDATE password SET failures = v_failures,
                        retry_after = IF(v_failures >= 5, NOW(3) + INTERVAL 3 SECOND, NULL)
      WHERE id = v_id;
    LEAVE body;
  END IF;
  IF p_change REGEXP '^[0-9]{1,2}\\$[0-9]{4,10}\\$[0-9a-f]{32}\\$[0-9a-f]{64}$' THEN
    CALL section_password_hmac(v_client, CONCAT('Quadrillo change', v_nonce), v_mask);
    CALL section_password_xor(UNHEX(SUBSTRING_INDEX(p_change, '$', -1)), v_mask, v_new);
    UPDATE password SET password = CONCAT('argon2id$', SUBSTRING_INDEX(p_change, '$', 3), '$', LOWER(HEX(v_new))),
                        failures = 0, retry_after = NULL
      WHERE id = v_id;
  ELSEIF v_failures > 0 THEN
    UPDATE password SET failures = 0, retry_after = NULL WHERE id = v_id;
  END IF;
END//
DROP PROCEDURE IF EXISTS section_password_set//
CREATE PROCEDURE section_password_set(IN p_app VARCHAR(10), IN p_verifier VARCHAR(255))
MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  IF NOT p_verifier REGEXP '^argon2id\\$[0-9]{1,2}\\$[0-9]{4,10}\\$[0-9a-f]{32}\\$[0-9a-f]{64}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'section_password_set: verificatore non valido';
  END IF;
  IF (SELECT COUNT(*) FROM password WHERE app = p_app) <> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'section_password_set: la sezione non ha una sola password';
  END IF;
  UPDATE password SET password = p_verifier, failures = 0, retry_after = NULL WHERE app = p_app;
END//
DROP PROCEDURE IF EXISTS grant_desk_account//
CREATE PROCEDURE grant_desk_account(IN p_user VARCHAR(80), IN p_host VARCHAR(255))
MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_done INT DEFAULT 0;
  DECLARE v_table VARCHAR(64);
  DECLARE v_tables CURSOR FOR
    SELECT table_name FROM information_schema.tables
     WHERE table_schema = DATABASE() AND table_type = 'BASE TABLE'
       AND table_name NOT IN ('password', 'password_challenge');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SET @quadrillo_grant_account = CONCAT(QUOTE(p_user), '@', QUOTE(p_host));
  BEGIN
    DECLARE CONTINUE HANDLER FOR 1141 BEGIN END;
    SET @quadrillo_grant = CONCAT('REVOKE SELECT, INSERT, UPDATE, DELETE ON `', DATABASE(), '`.* FROM ',
                                  @quadrillo_grant_account);
    PREPARE quadrillo_grant FROM @quadrillo_grant;
    EXECUTE quadrillo_grant;
    DEALLOCATE PREPARE quadrillo_grant;
  END;
  OPEN v_tables;
  grants: LOOP
    FETCH v_tables INTO v_table;
    IF v_done THEN
      LEAVE grants;
    END IF;
    SET @quadrillo_grant = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', DATABASE(), '`.`',
                                  REPLACE(v_table, '`', '``'), '` TO ', @quadrillo_grant_account);
    PREPARE quadrillo_grant FROM @quadrillo_grant;
    EXECUTE quadrillo_grant;
    DEALLOCATE PREPARE quadrillo_grant;
  END LOOP;
  CLOSE v_tables;
  SET @quadrillo_grant = CONCAT('GRANT EXECUTE ON `', DATABASE(), '`.* TO ', @quadrillo_grant_account);
  PREPARE quadrillo_grant FROM @quadrillo_grant;
  EXECUTE quadrillo_grant;
  DEALLOCATE PREPARE quadrillo_grant;
END//
DROP TRIGGER IF EXISTS service_history_stamp//
CREATE TRIGGER service_history_stamp BEFORE INSERT ON service_history
FOR EACH ROW
BEGIN
  SET NEW.db_account = SUBSTRING_INDEX(USER(), '@', 1),
      NEW.db_host = SUBSTRING(USER(), CHAR_LENGTH(SUBSTRING_INDEX(USER(), '@', 1)) + 2);
END//
DELIMITER ;
