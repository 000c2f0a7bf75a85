-- The program's additions to the distributor's database, for SQL Server.
--
-- The program works on a database that has only the distributor's procedures. Each object below
-- is an addition it uses when the server has it: at connection the program asks the server which
-- of them exist (sys.objects, sys.parameters, COL_LENGTH) and keeps the answer for the session.
-- The README ("What the distributor's SQL Server must hold") says what each one buys and what the
-- program does without it.
--
-- Safe to run again: tables and columns are added only where missing, functions and procedures
-- are created once and then altered to this text. Run it in the company database with a login
-- that may create objects in the dbo schema (sqlcmd -S server -d database -i additions.sql).
--
-- Who may do what: the staff procedures take the caller's user code (@KULLANICI) and act only
-- for a privileged representative (tb_plasiyer.KULLANICITIPI 2) whose own program connection
-- sent the call (its application name begins with the user code and ".t", as every program
-- connection's does). A refusal is raised with RAISERROR at severity 16: the program shows its
-- text to the user.

SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

-- ---------------------------------------------------------------------------------------------
-- Columns the additions keep on the distributor's tables

IF COL_LENGTH(N'dbo.tb_siparis', N'kilit_sifre') IS NULL
    ALTER TABLE dbo.tb_siparis ADD kilit_sifre VARCHAR(100) NOT NULL
        CONSTRAINT DF_tb_siparis_kilit_sifre DEFAULT '';
IF COL_LENGTH(N'dbo.tb_siparis', N'kilit_aciklama') IS NULL
    ALTER TABLE dbo.tb_siparis ADD kilit_aciklama NVARCHAR(150) NULL;
IF COL_LENGTH(N'dbo.tb_siparis', N'kilit_kullanici') IS NULL
    ALTER TABLE dbo.tb_siparis ADD kilit_kullanici VARCHAR(35) NULL;
IF COL_LENGTH(N'dbo.tb_siparisdetay', N'DEGISTIREN_KODU') IS NULL
    ALTER TABLE dbo.tb_siparisdetay ADD DEGISTIREN_KODU VARCHAR(35) NULL;
IF COL_LENGTH(N'dbo.tb_siparisdetay', N'DEGISIM_TARIH') IS NULL
    ALTER TABLE dbo.tb_siparisdetay ADD DEGISIM_TARIH DATETIME NULL;
-- Not made here: tb_siparisdetay.sepet_inckeyno, the basket line an order line was made from. With
-- it the program tells, after the link broke during a send, which order the basket's lines became;
-- the program takes the column's presence to mean that ap_SiparisKaydetDepo fills it, so add it
-- only together with that change to the distributor's procedure:
--   ALTER TABLE dbo.tb_siparisdetay ADD sepet_inckeyno INT NULL;
--   (in ap_SiparisKaydetDepo, the INSERT INTO tb_siparisdetay writes tb_sepet.inckeyno into it)
GO

-- The keys the program relies on. One basket line per customer and product: two users adding the
-- same product at once make one line, the second is told the line is there now. One order line
-- per basket line. Not made where rows already break them: the PRINT says so, and the rows are
-- the distributor's to put right before running this again.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE object_id = OBJECT_ID(N'dbo.tb_sepet') AND name = N'UX_SEPET_CARI_STOK')
BEGIN
    IF EXISTS (SELECT 1 FROM dbo.tb_sepet GROUP BY cari_kodu, stok_kodu HAVING COUNT(*) > 1)
        PRINT N'tb_sepet has more than one line for a customer and product: UX_SEPET_CARI_STOK not made.';
    ELSE
        CREATE UNIQUE INDEX UX_SEPET_CARI_STOK ON dbo.tb_sepet (cari_kodu, stok_kodu);
END;
-- (Dynamic SQL: the batch must compile on a server where the column does not exist.)
IF COL_LENGTH(N'dbo.tb_siparisdetay', N'sepet_inckeyno') IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM sys.indexes WHERE object_id = OBJECT_ID(N'dbo.tb_siparisdetay')
                   AND name = N'UX_SIPARISDETAY_SEPET')
    EXEC (N'IF EXISTS (SELECT 1 FROM dbo.tb_siparisdetay WHERE sepet_inckeyno IS NOT NULL GROUP BY sepet_inckeyno
                       HAVING COUNT(*) > 1)
                PRINT N''tb_siparisdetay has basket lines in more than one order line: UX_SIPARISDETAY_SEPET not made.'';
            ELSE
                CREATE UNIQUE INDEX UX_SIPARISDETAY_SEPET ON dbo.tb_siparisdetay (sepet_inckeyno)
                WHERE sepet_inckeyno IS NOT NULL;');
GO

IF OBJECT_ID(N'dbo.TB_TAMAMLAYICI_URUN', N'U') IS NULL
    CREATE TABLE dbo.TB_TAMAMLAYICI_URUN (
        TAMAMLAYICI_ID INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_TB_TAMAMLAYICI_URUN PRIMARY KEY,
        ACIKLAMA NVARCHAR(100) NOT NULL
    );
IF OBJECT_ID(N'dbo.tb_tamamlayici_urundetay', N'U') IS NULL
    CREATE TABLE dbo.tb_tamamlayici_urundetay (
        tamamlayici_id INT NOT NULL,
        stok_kodu VARCHAR(35) NOT NULL,
        CONSTRAINT PK_tb_tamamlayici_urundetay PRIMARY KEY (tamamlayici_id, stok_kodu)
    );
GO

-- ---------------------------------------------------------------------------------------------
-- Helpers

-- Whether @KULLANICI is a privileged representative and this connection is that user's program.
IF OBJECT_ID(N'dbo.af_IsSalesSupport', N'FN') IS NULL
    EXEC (N'CREATE FUNCTION dbo.af_IsSalesSupport (@KULLANICI VARCHAR(35)) RETURNS BIT AS BEGIN RETURN 0 END');
GO
ALTER FUNCTION dbo.af_IsSalesSupport (@KULLANICI VARCHAR(35))
RETURNS BIT
AS
BEGIN
    IF ISNULL(LTRIM(RTRIM(@KULLANICI)), '') = ''
        RETURN 0;
    IF LEFT(ISNULL(PROGRAM_NAME(), ''), LEN(@KULLANICI) + 2) <> @KULLANICI + '.t'
        RETURN 0;
    IF EXISTS (SELECT 1 FROM dbo.tb_plasiyer
               WHERE KULLANICITIPI = 2 AND (plasiyer_giris_kodu = @KULLANICI OR PLASIYER_KODU = @KULLANICI))
        RETURN 1;
    RETURN 0;
END;
GO

-- The user code of this connection's program (the application name up to ".t").
IF OBJECT_ID(N'dbo.af_ProgramUser', N'FN') IS NULL
    EXEC (N'CREATE FUNCTION dbo.af_ProgramUser () RETURNS VARCHAR(35) AS BEGIN RETURN '''' END');
GO
ALTER FUNCTION dbo.af_ProgramUser ()
RETURNS VARCHAR(35)
AS
BEGIN
    DECLARE @name NVARCHAR(128) = ISNULL(PROGRAM_NAME(), N'');
    DECLARE @at INT = CHARINDEX(N'.t', @name);
    RETURN CASE WHEN @at > 1 THEN LEFT(@name, @at - 1) ELSE '' END;
END;
GO

-- A part number folded as the program compares them: Turkish letters to Latin capitals, no
-- blanks, dashes, dots or slashes.
-- Made once and never altered: the computed columns below are bound to it (to change it, drop
-- them first).
IF OBJECT_ID(N'dbo.af_FoldCode', N'FN') IS NULL
    EXEC (N'CREATE FUNCTION dbo.af_FoldCode (@KOD NVARCHAR(100))
RETURNS NVARCHAR(100)
WITH SCHEMABINDING
AS
BEGIN
    DECLARE @s NVARCHAR(100) = UPPER(ISNULL(@KOD, N''''));
    SET @s = REPLACE(REPLACE(REPLACE(REPLACE(@s, N'' '', N''''), N''-'', N''''), N''.'', N''''), N''/'', N'''');
    SET @s = REPLACE(REPLACE(REPLACE(@s, NCHAR(304), N''I''), NCHAR(305), N''I''), NCHAR(350), N''S'');
    SET @s = REPLACE(REPLACE(REPLACE(@s, NCHAR(286), N''G''), NCHAR(220), N''U''), NCHAR(214), N''O'');
    SET @s = REPLACE(@s, NCHAR(199), N''C'');
    RETURN @s;
END');
GO

-- The folded numbers of every product, kept by the server, with an index each: a pasted list of
-- thousands of lines asks one index lookup per line.
IF COL_LENGTH(N'dbo.TB_STOKSABIT', N'KV_KOD_FOLDED') IS NULL
    ALTER TABLE dbo.TB_STOKSABIT ADD KV_KOD_FOLDED AS dbo.af_FoldCode(STOK_KODU) PERSISTED;
IF COL_LENGTH(N'dbo.TB_STOKSABIT', N'KV_URETICI_FOLDED') IS NULL
    ALTER TABLE dbo.TB_STOKSABIT ADD KV_URETICI_FOLDED AS dbo.af_FoldCode(URETICI_KODU) PERSISTED;
IF COL_LENGTH(N'dbo.TB_STOKSABIT', N'KV_ONCEKI_FOLDED') IS NULL
    ALTER TABLE dbo.TB_STOKSABIT ADD KV_ONCEKI_FOLDED AS dbo.af_FoldCode(ONCEKI_KOD) PERSISTED;
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TB_STOKSABIT_KV_KOD_FOLDED')
    CREATE INDEX IX_TB_STOKSABIT_KV_KOD_FOLDED ON dbo.TB_STOKSABIT (KV_KOD_FOLDED);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TB_STOKSABIT_KV_URETICI_FOLDED')
    CREATE INDEX IX_TB_STOKSABIT_KV_URETICI_FOLDED ON dbo.TB_STOKSABIT (KV_URETICI_FOLDED);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TB_STOKSABIT_KV_ONCEKI_FOLDED')
    CREATE INDEX IX_TB_STOKSABIT_KV_ONCEKI_FOLDED ON dbo.TB_STOKSABIT (KV_ONCEKI_FOLDED);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TB_STOKSABIT_MUADILID')
    CREATE INDEX IX_TB_STOKSABIT_MUADILID ON dbo.TB_STOKSABIT (MUADILID);
GO

-- Line amounts and the order's totals after a line changed: gross and net to the kuruş, the
-- order's three general discounts each on what the earlier left, VAT on the rest; the totals are
-- sums of the rounded line figures.
IF OBJECT_ID(N'dbo.kv_OrderTotals', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.kv_OrderTotals AS RETURN 0');
GO
ALTER PROCEDURE dbo.kv_OrderTotals
    @SIPARIS_NO INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @g1 FLOAT, @g2 FLOAT, @g3 FLOAT;
    SELECT @g1 = ISNULL(genel_isk1o, 0), @g2 = ISNULL(genel_isk2o, 0), @g3 = ISNULL(genel_isk3o, 0)
    FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO;
    IF @@ROWCOUNT = 0
        RETURN 0;
    ;WITH a AS (
        SELECT inckeyno, kdv_orani,
               ROUND(CAST(miktar * brutfiyat AS DECIMAL(19, 4)), 2) AS gross,
               ROUND(CAST(miktar * netfiyat AS DECIMAL(19, 4)), 2) AS net
        FROM dbo.tb_siparisdetay WHERE siparis_no = @SIPARIS_NO),
    b AS (SELECT a.*, ROUND(CAST(net * @g1 / 100.0 AS DECIMAL(19, 4)), 2) AS d1 FROM a),
    c AS (SELECT b.*, ROUND(CAST((net - d1) * @g2 / 100.0 AS DECIMAL(19, 4)), 2) AS d2 FROM b),
    d AS (SELECT c.*, ROUND(CAST((net - d1 - d2) * @g3 / 100.0 AS DECIMAL(19, 4)), 2) AS d3 FROM c),
    e AS (SELECT d.*, ROUND(CAST((net - d1 - d2 - d3) * kdv_orani / 100.0 AS DECIMAL(19, 4)), 2) AS vat FROM d)
    UPDATE l SET tutar = e.gross, iskonto_yapilmis_tutar = e.net, kdv_tutar = e.vat
    FROM dbo.tb_siparisdetay l JOIN e ON e.inckeyno = l.inckeyno;

    ;WITH a AS (
        SELECT ROUND(CAST(miktar * brutfiyat AS DECIMAL(19, 4)), 2) AS gross,
               ROUND(CAST(miktar * netfiyat AS DECIMAL(19, 4)), 2) AS net, kdv_tutar AS vat
        FROM dbo.tb_siparisdetay WHERE siparis_no = @SIPARIS_NO),
    b AS (SELECT a.*, ROUND(CAST(net * @g1 / 100.0 AS DECIMAL(19, 4)), 2) AS d1 FROM a),
    c AS (SELECT b.*, ROUND(CAST((net - d1) * @g2 / 100.0 AS DECIMAL(19, 4)), 2) AS d2 FROM b),
    d AS (SELECT c.*, ROUND(CAST((net - d1 - d2) * @g3 / 100.0 AS DECIMAL(19, 4)), 2) AS d3 FROM c),
    t AS (SELECT ISNULL(SUM(gross), 0) AS gross, ISNULL(SUM(gross - (net - d1 - d2 - d3)), 0) AS discount,
                 ISNULL(SUM(d1), 0) AS t1, ISNULL(SUM(d2), 0) AS t2, ISNULL(SUM(d3), 0) AS t3,
                 ISNULL(SUM(vat), 0) AS vat FROM d)
    UPDATE h SET brut_toplam = t.gross, iskonto = t.discount, kdv = t.vat,
                 genel_toplam = t.gross - t.discount + t.vat,
                 genel_isk1t = t.t1, genel_isk2t = t.t2, genel_isk3t = t.t3
    FROM dbo.tb_siparis h CROSS JOIN t WHERE h.siparis_no = @SIPARIS_NO;
END;
GO

-- Why a change that found no row to change was refused, from the order as it is now.
IF OBJECT_ID(N'dbo.kv_RefuseChangedOrder', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.kv_RefuseChangedOrder AS RETURN 0');
GO
ALTER PROCEDURE dbo.kv_RefuseChangedOrder
    @SIPARIS_NO INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @onay VARCHAR(1), @kilit VARCHAR(1), @no NVARCHAR(20) = CONVERT(NVARCHAR(20), @SIPARIS_NO);
    SELECT @onay = onaylanmis, @kilit = kilitli FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO;
    IF @@ROWCOUNT = 0
        RAISERROR (N'%s numaralı sipariş bulunamadı.', 16, 1, @no);
    ELSE IF @onay = 'E'
        RAISERROR (N'%s numaralı sipariş bu arada Netsis''e aktarılmış; değiştirilemez.', 16, 1, @no);
    ELSE IF @onay = 'S'
        RAISERROR (N'%s numaralı sipariş bu arada silinmiş; değiştirilemez.', 16, 1, @no);
    ELSE IF @kilit <> 'H'
        RAISERROR (N'%s numaralı sipariş bu arada kilitlenmiş; işlem yapılamaz.', 16, 1, @no);
    ELSE
        RAISERROR (N'%s numaralı sipariş bu arada başka bir kullanıcı tarafından değiştirilmiş; siparişi yeniden açınız.',
                   16, 1, @no);
END;
GO

-- ---------------------------------------------------------------------------------------------
-- Order tracking: the detail window, locks and corrections

-- The detail window's header row, with the customer's ERP debit and credit and the order's net
-- and purchase totals.
IF OBJECT_ID(N'dbo.ap_SiparisBaslik', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SiparisBaslik AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SiparisBaslik
    @SIPARIS_NO INT,
    @KULLANICI VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    IF dbo.af_IsSalesSupport(@KULLANICI) = 0
    BEGIN
        RAISERROR (N'Bu işlem yalnızca satış destek kullanıcılarına açıktır.', 16, 1);
        RETURN;
    END;
    SELECT CASE WHEN ISNULL(c.KOSUL_KODU, '') = '' THEN 0 ELSE 1 END AS ISKOSUL, h.siparis_no, h.cari_kodu,
           c.CARI_ISIM AS cari_isim, h.tarih, h.plasiyermi, h.plasiyer_kodu, h.muhasebe_onay, h.kosul_kodu,
           h.ISNAKLIYE, c.PLASIYER_KODU AS kart_plasiyer_kodu, h.siparis_not, h.brut_toplam, h.iskonto,
           h.SUBE_KODU, h.DEPO_KODU, h.NAKLIYE_TUTAR, c.ADRES1, c.IL, c.ILCE,
           (h.iskonto - h.genel_isk1t - h.genel_isk2t - h.genel_isk3t) AS satir_isk,
           (h.brut_toplam - h.iskonto) AS aratoplam, h.kdv, h.genel_toplam, h.vade, h.genel_isk1t,
           h.genel_isk2t, h.genel_isk3t, h.genel_isk1o, h.genel_isk2o, h.genel_isk3o, h.kayit_carikodu,
           h.SEVKTIPI, h.SEVKFIRMA, h.onaylanmis, h.kilitli,
           (SELECT CASE WHEN SUM(BORC) > 0 THEN SUM(BORC) ELSE 0 END FROM dbo.TBLCAHAR
            WHERE CARI_KOD = h.kayit_carikodu) AS TBORC,
           (SELECT CASE WHEN SUM(ALACAK) > 0 THEN SUM(ALACAK) ELSE 0 END FROM dbo.TBLCAHAR
            WHERE CARI_KOD = h.kayit_carikodu) AS TALACAK,
           (SELECT ISNULL(SUM(d.iskonto_yapilmis_tutar), 0) FROM dbo.tb_siparisdetay d
            JOIN dbo.TB_STOKSABIT s ON s.STOK_KODU = d.stok_kodu WHERE d.siparis_no = h.siparis_no) AS nettoplam,
           (SELECT ISNULL(SUM(s.ALIS_FIAT1 * d.miktar), 0) FROM dbo.tb_siparisdetay d
            JOIN dbo.TB_STOKSABIT s ON s.STOK_KODU = d.stok_kodu WHERE d.siparis_no = h.siparis_no) AS alistoplam
    FROM dbo.tb_siparis h JOIN dbo.tb_carisabit c ON c.CARI_KOD = h.cari_kodu
    WHERE h.siparis_no = @SIPARIS_NO;
END;
GO

-- Locks ('H' as seen: lock with the password and reason) or unlocks ('E' as seen: the password
-- the order was locked with). @SONUC 1: wrong password. The check is part of the UPDATE, so of
-- two people acting on one order the second is told the order changed.
IF OBJECT_ID(N'dbo.ap_SiparisKilit', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SiparisKilit AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SiparisKilit
    @SIPARIS_NO INT,
    @KILITLI VARCHAR(1),
    @SIFRE NVARCHAR(50),
    @ACIKLAMA NVARCHAR(150),
    @KULLANICI VARCHAR(35),
    @SONUC INT OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @SONUC = 0;
    IF dbo.af_IsSalesSupport(@KULLANICI) = 0
    BEGIN
        RAISERROR (N'Bu işlem yalnızca satış destek kullanıcılarına açıktır.', 16, 1);
        RETURN;
    END;
    IF ISNULL(@SIFRE, N'') = N''
    BEGIN
        RAISERROR (N'Şifre girmelisiniz.', 16, 1);
        RETURN;
    END;
    DECLARE @hash VARCHAR(100) = 'sha256:' + LOWER(CONVERT(VARCHAR(64),
        HASHBYTES('SHA2_256', CONVERT(NVARCHAR(20), @SIPARIS_NO) + N':' + @SIFRE), 2));
    IF @KILITLI <> 'E'
    BEGIN
        UPDATE dbo.tb_siparis SET kilitli = 'E', kilit_sifre = @hash, kilit_aciklama = @ACIKLAMA,
                                  kilit_kullanici = @KULLANICI
        WHERE siparis_no = @SIPARIS_NO AND onaylanmis IN ('H', 'X') AND kilitli = 'H';
        IF @@ROWCOUNT <> 1
            EXEC dbo.kv_RefuseChangedOrder @SIPARIS_NO;
        RETURN;
    END;
    UPDATE dbo.tb_siparis SET kilitli = 'H', kilit_sifre = ''
    WHERE siparis_no = @SIPARIS_NO AND kilitli = 'E' AND kilit_sifre <> '' AND kilit_sifre = @hash;
    IF @@ROWCOUNT = 1
        RETURN;
    DECLARE @kilit VARCHAR(1), @no NVARCHAR(20) = CONVERT(NVARCHAR(20), @SIPARIS_NO);
    SELECT @kilit = kilitli FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO;
    IF @@ROWCOUNT = 0
        RAISERROR (N'%s numaralı sipariş bulunamadı.', 16, 1, @no);
    ELSE IF @kilit <> 'E'
        RAISERROR (N'%s numaralı siparişin kilidi bu arada açılmış.', 16, 1, @no);
    ELSE
        SET @SONUC = 1;
END;
GO

-- 'MUHASEBE' accounting approval; 'SIL' marks the order deleted ('S'); 'TEKRAR' puts a failed
-- transfer ('X') back to waiting.
IF OBJECT_ID(N'dbo.ap_SiparisIslem', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SiparisIslem AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SiparisIslem
    @SIPARIS_NO INT,
    @ISLEM VARCHAR(20),
    @KULLANICI VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    IF dbo.af_IsSalesSupport(@KULLANICI) = 0
    BEGIN
        RAISERROR (N'Bu işlem yalnızca satış destek kullanıcılarına açıktır.', 16, 1);
        RETURN;
    END;
    DECLARE @islem VARCHAR(20) = UPPER(LTRIM(RTRIM(@ISLEM))), @n INT,
            @no NVARCHAR(20) = CONVERT(NVARCHAR(20), @SIPARIS_NO);
    IF @islem = 'MUHASEBE'
    BEGIN
        UPDATE dbo.tb_siparis SET muhasebe_onay = 'E', onaylayan = @KULLANICI
        WHERE siparis_no = @SIPARIS_NO AND muhasebe_onay = 'H' AND onaylanmis IN ('H', 'X') AND kilitli = 'H';
        SET @n = @@ROWCOUNT;
        IF @n <> 1 AND EXISTS (SELECT 1 FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO AND muhasebe_onay = 'E'
                               AND onaylanmis IN ('H', 'X'))
        BEGIN
            RAISERROR (N'%s numaralı sipariş bu arada muhasebe onayı almış.', 16, 1, @no);
            RETURN;
        END;
    END
    ELSE IF @islem = 'SIL'
    BEGIN
        UPDATE dbo.tb_siparis SET onaylanmis = 'S', onaylayan = @KULLANICI, onay_tarih = GETDATE()
        WHERE siparis_no = @SIPARIS_NO AND onaylanmis IN ('H', 'X') AND kilitli = 'H';
        SET @n = @@ROWCOUNT;
    END
    ELSE IF @islem = 'TEKRAR'
    BEGIN
        UPDATE dbo.tb_siparis SET onaylanmis = 'H' WHERE siparis_no = @SIPARIS_NO AND onaylanmis = 'X';
        SET @n = @@ROWCOUNT;
        IF @n <> 1 AND EXISTS (SELECT 1 FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO)
        BEGIN
            RAISERROR (N'%s numaralı sipariş artık aktarım hatasında değil.', 16, 1, @no);
            RETURN;
        END;
    END
    ELSE
    BEGIN
        RAISERROR (N'Bilinmeyen sipariş işlemi: %s', 16, 1, @islem);
        RETURN;
    END;
    IF @n <> 1
        EXEC dbo.kv_RefuseChangedOrder @SIPARIS_NO;
END;
GO

-- Deletes a line of a waiting or failed, unlocked order and recomputes its totals, in one
-- transaction.
IF OBJECT_ID(N'dbo.ap_SiparisSatirSil', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SiparisSatirSil AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SiparisSatirSil
    @SIPARIS_NO INT,
    @INCKEYNO INT,
    @KULLANICI VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF dbo.af_IsSalesSupport(@KULLANICI) = 0
    BEGIN
        RAISERROR (N'Bu işlem yalnızca satış destek kullanıcılarına açıktır.', 16, 1);
        RETURN;
    END;
    BEGIN TRANSACTION;
    DELETE d FROM dbo.tb_siparisdetay d
    JOIN dbo.tb_siparis h WITH (UPDLOCK, HOLDLOCK) ON h.siparis_no = d.siparis_no
    WHERE d.inckeyno = @INCKEYNO AND d.siparis_no = @SIPARIS_NO AND h.onaylanmis IN ('H', 'X') AND h.kilitli = 'H';
    IF @@ROWCOUNT <> 1
    BEGIN
        ROLLBACK TRANSACTION;
        IF EXISTS (SELECT 1 FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO AND onaylanmis IN ('H', 'X')
                   AND kilitli = 'H')
            RAISERROR (N'Satır bu arada siparişten silinmiş.', 16, 1);
        ELSE
            EXEC dbo.kv_RefuseChangedOrder @SIPARIS_NO;
        RETURN;
    END;
    EXEC dbo.kv_OrderTotals @SIPARIS_NO;
    COMMIT TRANSACTION;
END;
GO

-- Corrects a line as the caller saw it (the @ESKI_ values): quantity, the six rates and, when
-- @BRUTFIYAT is not null, the gross price (change code 'TE1', the caller and the time). New rates
-- or a new gross price give a new net price; a new quantity alone keeps the line's price.
IF OBJECT_ID(N'dbo.ap_SiparisSatirGuncelle', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SiparisSatirGuncelle AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SiparisSatirGuncelle
    @SIPARIS_NO INT,
    @INCKEYNO INT,
    @MIKTAR FLOAT,
    @ESKI_MIKTAR FLOAT,
    @ESKI_BRUTFIYAT FLOAT,
    @KULLANICI VARCHAR(35),
    @ISK1 FLOAT,
    @ESKI_ISK1 FLOAT,
    @ISK2 FLOAT,
    @ESKI_ISK2 FLOAT,
    @ISK3 FLOAT,
    @ESKI_ISK3 FLOAT,
    @ISK4 FLOAT,
    @ESKI_ISK4 FLOAT,
    @ISK5 FLOAT,
    @ESKI_ISK5 FLOAT,
    @ISK6 FLOAT,
    @ESKI_ISK6 FLOAT,
    @BRUTFIYAT FLOAT
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF dbo.af_IsSalesSupport(@KULLANICI) = 0
    BEGIN
        RAISERROR (N'Bu işlem yalnızca satış destek kullanıcılarına açıktır.', 16, 1);
        RETURN;
    END;
    IF NOT (@MIKTAR > 0)
    BEGIN
        RAISERROR (N'Miktar sıfırdan büyük olmalı.', 16, 1);
        RETURN;
    END;
    IF @BRUTFIYAT < 0
    BEGIN
        RAISERROR (N'Brüt fiyat eksi olamaz.', 16, 1);
        RETURN;
    END;
    IF @ISK1 NOT BETWEEN 0 AND 100 OR @ISK2 NOT BETWEEN 0 AND 100 OR @ISK3 NOT BETWEEN 0 AND 100
       OR @ISK4 NOT BETWEEN 0 AND 100 OR @ISK5 NOT BETWEEN 0 AND 100 OR @ISK6 NOT BETWEEN 0 AND 100
    BEGIN
        RAISERROR (N'İskonto oranı 0 ile 100 arasında olmalı.', 16, 1);
        RETURN;
    END;
    DECLARE @newNet BIT = CASE WHEN @BRUTFIYAT IS NOT NULL OR @ISK1 <> @ESKI_ISK1 OR @ISK2 <> @ESKI_ISK2
                                    OR @ISK3 <> @ESKI_ISK3 OR @ISK4 <> @ESKI_ISK4 OR @ISK5 <> @ESKI_ISK5
                                    OR @ISK6 <> @ESKI_ISK6 THEN 1 ELSE 0 END;
    DECLARE @gross FLOAT = ISNULL(@BRUTFIYAT, @ESKI_BRUTFIYAT);
    DECLARE @net FLOAT = ROUND(CAST(@gross * (1 - @ISK1 / 100.0) * (1 - @ISK2 / 100.0) * (1 - @ISK3 / 100.0)
                                    * (1 - @ISK4 / 100.0) * (1 - @ISK5 / 100.0) * (1 - @ISK6 / 100.0)
                                    AS DECIMAL(19, 4)), 2);
    BEGIN TRANSACTION;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_siparisdetay d
                   JOIN dbo.tb_siparis h WITH (UPDLOCK, HOLDLOCK) ON h.siparis_no = d.siparis_no
                   WHERE d.inckeyno = @INCKEYNO AND d.siparis_no = @SIPARIS_NO AND h.onaylanmis IN ('H', 'X')
                   AND h.kilitli = 'H')
    BEGIN
        ROLLBACK TRANSACTION;
        IF EXISTS (SELECT 1 FROM dbo.tb_siparis WHERE siparis_no = @SIPARIS_NO AND onaylanmis IN ('H', 'X')
                   AND kilitli = 'H')
            RAISERROR (N'Satır bu arada siparişten silinmiş.', 16, 1);
        ELSE
            EXEC dbo.kv_RefuseChangedOrder @SIPARIS_NO;
        RETURN;
    END;
    UPDATE dbo.tb_siparisdetay
    SET miktar = @MIKTAR, isk1 = @ISK1, isk2 = @ISK2, isk3 = @ISK3, isk4 = @ISK4, isk5 = @ISK5, isk6 = @ISK6,
        brutfiyat = ISNULL(@BRUTFIYAT, brutfiyat),
        DEGISIKLIK_KODU = CASE WHEN @BRUTFIYAT IS NULL THEN DEGISIKLIK_KODU ELSE 'TE1' END,
        DEGISTIREN_KODU = CASE WHEN @BRUTFIYAT IS NULL THEN DEGISTIREN_KODU ELSE @KULLANICI END,
        DEGISIM_TARIH = CASE WHEN @BRUTFIYAT IS NULL THEN DEGISIM_TARIH ELSE GETDATE() END,
        netfiyat = CASE WHEN @newNet = 1 THEN @net ELSE netfiyat END
    WHERE inckeyno = @INCKEYNO AND siparis_no = @SIPARIS_NO AND miktar = @ESKI_MIKTAR
      AND brutfiyat = @ESKI_BRUTFIYAT AND isk1 = @ESKI_ISK1 AND isk2 = @ESKI_ISK2 AND isk3 = @ESKI_ISK3
      AND isk4 = @ESKI_ISK4 AND isk5 = @ESKI_ISK5 AND isk6 = @ESKI_ISK6;
    IF @@ROWCOUNT <> 1
    BEGIN
        ROLLBACK TRANSACTION;
        RAISERROR (N'Satır bu arada başka bir kullanıcı tarafından değiştirilmiş; siparişi yeniden açıp tekrar deneyiniz.',
                   16, 1);
        RETURN;
    END;
    EXEC dbo.kv_OrderTotals @SIPARIS_NO;
    COMMIT TRANSACTION;
END;
GO

-- ---------------------------------------------------------------------------------------------
-- Account statement: the balance at the end of each of the last twelve months (the current
-- month's is today's), AY "yyyy-MM" and BAKIYE.

IF OBJECT_ID(N'dbo.ap_CariBakiyeSeyri', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_CariBakiyeSeyri AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_CariBakiyeSeyri
    @CARIKOD VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @first DATE = DATEADD(month, -11, DATEFROMPARTS(YEAR(GETDATE()), MONTH(GETDATE()), 1));
    DECLARE @opening FLOAT = (SELECT ISNULL(SUM(BORC - ALACAK), 0) FROM dbo.TBLCAHAR
                              WHERE CARI_KOD = @CARIKOD AND TARIH < @first);
    ;WITH m AS (SELECT 0 AS i UNION ALL SELECT i + 1 FROM m WHERE i < 11),
    months AS (SELECT i, DATEADD(month, i, @first) AS bas FROM m),
    moves AS (SELECT mo.i, ISNULL((SELECT SUM(BORC - ALACAK) FROM dbo.TBLCAHAR
                                   WHERE CARI_KOD = @CARIKOD AND TARIH >= mo.bas
                                   AND TARIH < DATEADD(month, 1, mo.bas)), 0) AS change,
                     mo.bas FROM months mo)
    SELECT CONVERT(VARCHAR(7), bas, 126) AS AY,
           ROUND(CAST(@opening + SUM(change) OVER (ORDER BY i ROWS UNBOUNDED PRECEDING) AS DECIMAL(19, 4)), 2)
               AS BAKIYE
    FROM moves ORDER BY i;
END;
GO

-- ---------------------------------------------------------------------------------------------
-- Equivalents and complementary groups (the sales-support editors). @BAGLANTIID is the caller's
-- log-in session; the caller must be a privileged representative on its own program connection.
-- @STOKKODLARI is a JSON array of stock codes.

IF OBJECT_ID(N'dbo.ap_MuadilYap', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_MuadilYap AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_MuadilYap
    @BAGLANTIID INT,
    @STOKKODLARI NVARCHAR(MAX)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    DECLARE @codes TABLE (STOK_KODU VARCHAR(35) PRIMARY KEY, MUADILID INT);
    INSERT INTO @codes (STOK_KODU, MUADILID)
    SELECT DISTINCT s.STOK_KODU, s.MUADILID FROM OPENJSON(@STOKKODLARI) j
    JOIN dbo.TB_STOKSABIT s ON s.STOK_KODU = LTRIM(RTRIM(j.value));
    IF (SELECT COUNT(*) FROM @codes) < 2
    BEGIN
        RAISERROR (N'Muadil yapmak için en az iki stok seçilmelidir.', 16, 1);
        RETURN;
    END;
    BEGIN TRANSACTION;
    DECLARE @group INT = (SELECT ISNULL(MAX(MUADILID), 0) + 1 FROM dbo.TB_STOKSABIT WITH (UPDLOCK, HOLDLOCK)
                          WHERE MUADILID <> 0);
    UPDATE s SET MUADILID = @group FROM dbo.TB_STOKSABIT s JOIN @codes c ON c.STOK_KODU = s.STOK_KODU;
    -- A group the products left with one product in it is no group.
    UPDATE s SET MUADILID = 0 FROM dbo.TB_STOKSABIT s
    WHERE s.MUADILID IN (SELECT MUADILID FROM @codes WHERE MUADILID <> 0)
      AND (SELECT COUNT(*) FROM dbo.TB_STOKSABIT o WHERE o.MUADILID = s.MUADILID) = 1;
    COMMIT TRANSACTION;
    SELECT @group AS MUADILID;
END;
GO

IF OBJECT_ID(N'dbo.ap_MuadildenCikar', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_MuadildenCikar AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_MuadildenCikar
    @BAGLANTIID INT,
    @STOKKODLARI NVARCHAR(MAX)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    DECLARE @codes TABLE (STOK_KODU VARCHAR(35) PRIMARY KEY, MUADILID INT);
    INSERT INTO @codes (STOK_KODU, MUADILID)
    SELECT DISTINCT s.STOK_KODU, s.MUADILID FROM OPENJSON(@STOKKODLARI) j
    JOIN dbo.TB_STOKSABIT s ON s.STOK_KODU = LTRIM(RTRIM(j.value));
    BEGIN TRANSACTION;
    UPDATE s SET MUADILID = 0 FROM dbo.TB_STOKSABIT s JOIN @codes c ON c.STOK_KODU = s.STOK_KODU
    WHERE s.MUADILID <> 0;
    DECLARE @taken INT = @@ROWCOUNT;
    UPDATE s SET MUADILID = 0 FROM dbo.TB_STOKSABIT s
    WHERE s.MUADILID IN (SELECT MUADILID FROM @codes WHERE MUADILID <> 0)
      AND (SELECT COUNT(*) FROM dbo.TB_STOKSABIT o WHERE o.MUADILID = s.MUADILID) = 1;
    COMMIT TRANSACTION;
    SELECT @taken AS ADET;
END;
GO

IF OBJECT_ID(N'dbo.ap_TamamlayiciGrupKaydet', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_TamamlayiciGrupKaydet AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_TamamlayiciGrupKaydet
    @BAGLANTIID INT,
    @TAMAMLAYICI_ID INT,
    @ACIKLAMA NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    DECLARE @name NVARCHAR(100) = LTRIM(RTRIM(ISNULL(@ACIKLAMA, N'')));
    IF @name = N''
    BEGIN
        RAISERROR (N'Tamamlayıcı grubun adı boş olamaz.', 16, 1);
        RETURN;
    END;
    IF @TAMAMLAYICI_ID > 0
    BEGIN
        UPDATE dbo.TB_TAMAMLAYICI_URUN SET ACIKLAMA = @name WHERE TAMAMLAYICI_ID = @TAMAMLAYICI_ID;
        IF @@ROWCOUNT = 0
        BEGIN
            RAISERROR (N'Tamamlayıcı grup bulunamadı.', 16, 1);
            RETURN;
        END;
        SELECT @TAMAMLAYICI_ID AS TAMAMLAYICI_ID;
        RETURN;
    END;
    INSERT INTO dbo.TB_TAMAMLAYICI_URUN (ACIKLAMA) VALUES (@name);
    SELECT CAST(SCOPE_IDENTITY() AS INT) AS TAMAMLAYICI_ID;
END;
GO

IF OBJECT_ID(N'dbo.ap_TamamlayiciGrupSil', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_TamamlayiciGrupSil AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_TamamlayiciGrupSil
    @BAGLANTIID INT,
    @TAMAMLAYICI_ID INT
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    BEGIN TRANSACTION;
    DELETE FROM dbo.tb_tamamlayici_urundetay WHERE tamamlayici_id = @TAMAMLAYICI_ID;
    DELETE FROM dbo.TB_TAMAMLAYICI_URUN WHERE TAMAMLAYICI_ID = @TAMAMLAYICI_ID;
    COMMIT TRANSACTION;
END;
GO

IF OBJECT_ID(N'dbo.ap_TamamlayiciStokEkle', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_TamamlayiciStokEkle AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_TamamlayiciStokEkle
    @BAGLANTIID INT,
    @TAMAMLAYICI_ID INT,
    @STOKKODU VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    IF NOT EXISTS (SELECT 1 FROM dbo.TB_TAMAMLAYICI_URUN WHERE TAMAMLAYICI_ID = @TAMAMLAYICI_ID)
    BEGIN
        RAISERROR (N'Tamamlayıcı grup bulunamadı.', 16, 1);
        RETURN;
    END;
    DECLARE @code VARCHAR(35) = (SELECT STOK_KODU FROM dbo.TB_STOKSABIT WHERE STOK_KODU = LTRIM(RTRIM(@STOKKODU)));
    IF @code IS NULL
    BEGIN
        SELECT 0 AS SONUC;
        RETURN;
    END;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_tamamlayici_urundetay WHERE tamamlayici_id = @TAMAMLAYICI_ID
                   AND stok_kodu = @code)
        INSERT INTO dbo.tb_tamamlayici_urundetay (tamamlayici_id, stok_kodu) VALUES (@TAMAMLAYICI_ID, @code);
    SELECT 1 AS SONUC;
END;
GO

IF OBJECT_ID(N'dbo.ap_TamamlayiciStokSil', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_TamamlayiciStokSil AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_TamamlayiciStokSil
    @BAGLANTIID INT,
    @TAMAMLAYICI_ID INT,
    @STOKKODU VARCHAR(35)
AS
BEGIN
    SET NOCOUNT ON;
    IF dbo.af_IsSalesSupport(dbo.af_ProgramUser()) = 0 OR ISNULL(@BAGLANTIID, 0) <= 0
    BEGIN
        RAISERROR (N'Bu işlem için yetkiniz yok.', 16, 1);
        RETURN;
    END;
    DELETE FROM dbo.tb_tamamlayici_urundetay
    WHERE tamamlayici_id = @TAMAMLAYICI_ID AND stok_kodu = LTRIM(RTRIM(@STOKKODU));
END;
GO

-- ---------------------------------------------------------------------------------------------
-- Basket: a pasted or imported list of part numbers, one per line (line feeds between them).
-- SIRA is the 0-based line; a line's best kind of match counts (1 the product code, 2 the
-- manufacturer's number, 3 the previous code), one row per product of that kind; a line that
-- matches nothing has no row.

IF OBJECT_ID(N'dbo.ap_SepetListeEsle', N'P') IS NULL
    EXEC (N'CREATE PROCEDURE dbo.ap_SepetListeEsle AS RETURN 0');
GO
ALTER PROCEDURE dbo.ap_SepetListeEsle
    @KODLAR NVARCHAR(MAX)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @lines TABLE (SIRA INT PRIMARY KEY, KOD NVARCHAR(100));
    DECLARE @from INT = 1, @at INT, @sira INT = 0, @text NVARCHAR(MAX) = ISNULL(@KODLAR, N'');
    WHILE @from <= LEN(@text) + 1
    BEGIN
        SET @at = CHARINDEX(NCHAR(10), @text, @from);
        IF @at = 0
            SET @at = LEN(@text) + 1;
        INSERT INTO @lines (SIRA, KOD)
        VALUES (@sira, dbo.af_FoldCode(LEFT(REPLACE(SUBSTRING(@text, @from, @at - @from), NCHAR(13), N''), 100)));
        SET @sira = @sira + 1;
        SET @from = @at + 1;
    END;
    ;WITH m AS (
        SELECT l.SIRA, s.STOK_KODU, s.STOK_ADI, 1 AS ESLESME, s.STOK_KODU AS ESLESEN, s.BR1_PAYDA, s.BR2_PAYDA,
               s.OLCU_BR1, s.LISTE_FIAT
        FROM @lines l JOIN dbo.TB_STOKSABIT s ON s.KV_KOD_FOLDED = l.KOD WHERE l.KOD <> N''
        UNION ALL
        SELECT l.SIRA, s.STOK_KODU, s.STOK_ADI, 2, s.URETICI_KODU, s.BR1_PAYDA, s.BR2_PAYDA, s.OLCU_BR1, s.LISTE_FIAT
        FROM @lines l JOIN dbo.TB_STOKSABIT s ON s.KV_URETICI_FOLDED = l.KOD WHERE l.KOD <> N''
        UNION ALL
        SELECT l.SIRA, s.STOK_KODU, s.STOK_ADI, 3, s.ONCEKI_KOD, s.BR1_PAYDA, s.BR2_PAYDA, s.OLCU_BR1, s.LISTE_FIAT
        FROM @lines l JOIN dbo.TB_STOKSABIT s ON s.KV_ONCEKI_FOLDED = l.KOD WHERE l.KOD <> N''),
    best AS (SELECT m.*, MIN(ESLESME) OVER (PARTITION BY SIRA) AS EN_IYI FROM m)
    SELECT SIRA, STOK_KODU, STOK_ADI, ESLESME, ESLESEN, BR1_PAYDA, BR2_PAYDA, OLCU_BR1, LISTE_FIAT
    FROM best WHERE ESLESME = EN_IYI
    ORDER BY SIRA, STOK_KODU;
END;
GO
